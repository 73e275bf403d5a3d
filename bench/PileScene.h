#pragma once
// The pile scene of the frame and memory benchmarks: N boxes of 20 units in a grid (odd rows
// shifted by half a place) over a static ground, gravity 9.8, as a game folder that the app
// launches, and as a bare Box2D world with the same bodies. Both are built in the same order,
// so that they simulate the same frames.
#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Assembly.h"
#include "app/GameSteps.h"
#include "platform/physics/Physics.h"
#include "runtime/play/GameRuntime.h"
#include "support/ScratchDir.h"
#include "support/TestApp.h"

namespace vs::bench {

inline constexpr double kBoxSize = 20;
inline constexpr double kBoxSpacing = 24;
inline constexpr double kGroundY = 1100;

struct Placement {
  double x, y;
};

inline std::vector<Placement> pileScene(int n) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(n * 2.0)));
  std::vector<Placement> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int row = i / columns, col = i % columns;
    out.push_back(
        {100 + col * kBoxSpacing + (row % 2) * kBoxSpacing / 2, kGroundY - 60 - row * kBoxSpacing});
  }
  return out;
}

inline double pileGroundWidth(int n) { return std::ceil(std::sqrt(n * 2.0)) * kBoxSpacing + 400; }

inline std::string pileNumber(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The game folder "game" under dir: files.xml, game.xml and box.png. bodies: dynamic boxes
// (else bodiless ones); rules: a "Game Enter Frame" rule per box (a condition on the box's
// yPos and an edited variable).
inline void writePileGame(const vs::test::ScratchDir& dir, int n, bool bodies, bool rules) {
  std::string elements, ecas;
  const double ground = pileGroundWidth(n);
  elements += "<ScreenElement name=\"Ground\" mainType=\"ZoScreenSprite\" zPos=\"0\" xPos=\"" +
              pileNumber(ground / 2) + "\" yPos=\"" + pileNumber(kGroundY) + "\" originalWidth=\"" +
              pileNumber(ground) +
              "\" originalHeight=\"20\" physicsBodyType=\"static\" physicsBodyShape=\"Rectangle\" "
              "friction=\"0.3\" creationType=\"Located\" onScreenType=\"Camera\" "
              "baseSpriteName=\"box.png\"/>";
  int i = 0;
  for (const Placement& p : pileScene(n)) {
    const std::string name = "B" + std::to_string(i);
    elements += "<ScreenElement name=\"" + name + "\" mainType=\"ZoScreenSprite\" zPos=\"" +
                std::to_string(i + 1) + "\" xPos=\"" + pileNumber(p.x) + "\" yPos=\"" +
                pileNumber(p.y) +
                "\" originalWidth=\"20\" originalHeight=\"20\" physicsBodyType=\"" +
                (bodies ? "dynamic" : "None") +
                "\" physicsBodyShape=\"Rectangle\" friction=\"0.3\" creationType=\"Located\" "
                "onScreenType=\"Camera\" baseSpriteName=\"box.png\"/>";
    if (rules)
      ecas += "<ScreenECA headName=\"F" + std::to_string(i) +
              "\" headType=\"Event\" headSubType=\"Game Enter Frame\">"
              "<ScreenECA headName=\"Low\" headType=\"Condition\" operator=\"&gt;\">"
              "<ScreenMath mathName=\"y\" mathType=\"ZoObject::ZoMathGameObjectProperty\" "
              "mathGameObjectPropertyPropertyType=\"yPos\" "
              "mathGameObjectPropertyGameObjectType=\"located\" "
              "mathGameObjectPropertyGameObjectName=\"" +
              name +
              "\" mathGameObjectPropertyGameObjectScreenType=\"Sprite\"/>"
              "<ScreenMath mathName=\"line\" mathType=\"ZoObject::ZoMathNumber\" "
              "mathNumberValue=\"900\"/>"
              "<ScreenECA headName=\"Count\" headType=\"Action\" headSubType=\"Edit Variable\" "
              "headVariableName=\"low\"><ScreenMath mathName=\"one\" "
              "mathType=\"ZoObject::ZoMathNumber\" mathNumberValue=\"1\"/></ScreenECA>"
              "</ScreenECA></ScreenECA>";
    ++i;
  }
  dir.put("game/files.xml", "<files projectFileName=\"game.xml\"/>");
  dir.put("game/game.xml",
          "<Project name=\"Bench\" initialScreenName=\"Pile\" isLandscape=\"false\" "
          "gravityX=\"0\" gravityY=\"9.8\"><VariableList><Variable name=\"low\" type=\"Number\" "
          "initialValue=\"0\"/></VariableList><ScreenList><Screen name=\"Pile\" "
          "boundedGameObjectName=\"B0_ZoScreenSprite\" leftBound=\"0.3\" rightBound=\"0.7\" "
          "topBound=\"0.2\" bottomBound=\"0.8\"><ScreenElementList>" +
              elements + "</ScreenElementList><ScreenECAList>" + ecas +
              "</ScreenECAList></Screen></ScreenList></Project>");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 100, 150, 200, 255));
  IMG_SavePNG(s, (dir / "game/box.png").c_str());
  SDL_FreeSurface(s);
}

// The app with the game of dir launched and its first screen shown; false if it did not load.
inline bool launchPileGame(vs::App& a, const vs::test::ScratchDir& dir) {
  vs::assemble(a);
  a.boot();
  std::istringstream in(dir / "game");
  if (!vs::runLaunchStep(a, in)) return false;
  vs::GameManager& gm = *vs::gameRuntime().mGameManager;
  for (int i = 0; i < 200 && !gm.screens()->isLoaded(); ++i) a.loop->step();
  return gm.screens()->isLoaded();
}

// The same bodies in a bare Box2D world: the ground, then the boxes (dynamic, never asleep,
// as the game's elements leave sleeping off).
inline std::unique_ptr<b2World> barePileWorld(int n) {
  auto world = std::make_unique<b2World>(b2Vec2(0, 9.8f));
  auto metres = [](double v) { return static_cast<float>(v / vs::kUnitsPerMetre); };
  b2BodyDef gd;
  gd.type = b2_staticBody;
  gd.position.Set(metres(pileGroundWidth(n) / 2), metres(kGroundY));
  b2PolygonShape gbox;
  gbox.SetAsBox(metres(pileGroundWidth(n) / 2), metres(10));
  b2FixtureDef gf;
  gf.shape = &gbox;
  gf.density = 1;
  gf.friction = 0.3f;
  world->CreateBody(&gd)->CreateFixture(&gf);
  for (const Placement& p : pileScene(n)) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(metres(p.x), metres(p.y));
    bd.allowSleep = false;
    b2PolygonShape box;
    box.SetAsBox(metres(kBoxSize / 2), metres(kBoxSize / 2));
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.friction = 0.3f;
    world->CreateBody(&bd)->CreateFixture(&fd);
  }
  return world;
}

}  // namespace vs::bench
