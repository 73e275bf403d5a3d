// Every text of every sample game (examples/games, which the sample store serves, and the
// cloud folder examples/cloud) stands out from what is drawn behind it: a contrast ratio of at
// least 4.5 : 1 between the relative luminances of the two sRGB colours. The games are read by
// the player's own project reader; behind a text lie the game screen's black and the images
// of the screen that stay put (Located sprites without a moving body) drawn before it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ValueText.h"
#include "platform/xml/XmlNode.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"
#include "runtime/play/GameObject.h"
#include "support/TestApp.h"

namespace vs {
namespace {

namespace fs = std::filesystem;

constexpr double kLeastContrast = 4.5;
const Color kGameScreen{0, 0, 0, 1};  // the game screen's own background

double linear(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Color& c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(const Color& a, const Color& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color over(const Color& top, double alpha, const Color& below) {
  return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
          top.b * alpha + below.b * (1 - alpha), 1};
}

TEST(ContrastRatio, GivesTheKnownRatios) {
  struct Case {
    Color a, b;
    double ratio;
  };
  const double grey = 0x77 / 255.0;
  for (const Case& c :
       {Case{{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0}, Case{{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0},
        Case{{grey, grey, grey, 1}, {1, 1, 1, 1}, 4.48}, Case{{1, 0, 0, 1}, {1, 1, 1, 1}, 4.00},
        Case{{0, 0, 1, 1}, {0, 0, 0, 1}, 2.44}, Case{{0.5, 0.2, 0.9, 1}, {0.5, 0.2, 0.9, 1}, 1.0}})
    EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 0.01);
  // The bounce sample's old title colour on the game screen: far too dark to read.
  EXPECT_LT(contrast(*textColorOf("0x202020"), kGameScreen), 1.5);
}

// An image as RGBA intensities, row by row.
struct Picture {
  int w = 0, h = 0;
  std::vector<Color> px;
  const Color& at(double u, double v) const {  // u, v from 0 to 1
    const int x = std::clamp(static_cast<int>(u * w), 0, w - 1);
    const int y = std::clamp(static_cast<int>(v * h), 0, h - 1);
    return px[static_cast<std::size_t>(y) * w + x];
  }
};

std::optional<Picture> loadPicture(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return std::nullopt;
  Picture p{s->w, s->h, {}};
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const Uint8* q = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p.px.push_back({q[0] / 255.0, q[1] / 255.0, q[2] / 255.0, q[3] / 255.0});
    }
  SDL_FreeSurface(s);
  return p;
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool holds(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
};

double number(const OptNumber& n, double otherwise) { return n ? *n : otherwise; }

// Where an element's display object covers, `w` by `h` before its scale, about its anchor.
Box boxOf(const ZoScreenElement& e, double w, double h) {
  w *= std::abs(number(e.get_xScale(), 1)), h *= std::abs(number(e.get_yScale(), 1));
  const double x = number(e.get_xPos(), 0) - w * number(e.get_xAnchor(), 0.5);
  const double y = number(e.get_yPos(), 0) - h * number(e.get_yAnchor(), 0.5);
  return {x, y, x + w, y + h};
}

struct Backdrop {
  bool hud;
  double z;
  Box box;
  const Picture* picture;
};

struct Measure {
  std::string where;
  double ratio;
};

class SampleGame {
 public:
  explicit SampleGame(const fs::path& folder) : folder_(folder) {
    log_.setSink(nullptr);
    log_.setCapture(true);
  }

  // The project file that the folder's manifest names, read as the player reads it.
  bool load() {
    auto manifest = loadXmlFile((folder_ / "files.xml").string(), log_);
    const std::string* file = manifest ? manifest->property("projectFileName") : nullptr;
    if (!file && manifest)  // the showcase form: named on the file list
      if (const XmlNode* list = manifest->childAt(2)) file = list->property("projectFileName");
    return file && loadProjectFile((folder_ / *file).string(), project_, log_);
  }

  // The lowest contrast of each text of each screen against what lies behind it there.
  std::vector<Measure> measure() {
    std::vector<Measure> out;
    const double width = number(project_.get_projectWidth(), 640);
    const double height = number(project_.get_projectHeight(), 960);
    for (const auto& screenEntry : project_.get_screenList()) {
      const ZoScreen* screen = recordOf(screenEntry.second);
      std::vector<Backdrop> backdrops;
      Box world{0, 0, width, height};
      for (const auto& entry : screen->get_screenElementList()) {
        const ZoScreenElement& e = *recordOf(entry.second);
        const std::string body = textOf(e.get_physicsBodyType());
        if (textOf(e.get_mainType()) != "ZoScreenSprite" ||
            textOf(e.get_creationType()) != "Located" || (body != "None" && body != "static"))
          continue;
        const Picture* picture = pictureOf(textOf(e.get_baseSpriteName()));
        if (!picture) continue;
        const Box box = boxOf(e, number(e.get_originalWidth(), picture->w),
                              number(e.get_originalHeight(), picture->h));
        const bool hud = textOf(e.get_onScreenType()) == "HUD";
        if (!hud)
          world = {std::min(world.left, box.left), std::min(world.top, box.top),
                   std::max(world.right, box.right), std::max(world.bottom, box.bottom)};
        backdrops.push_back({hud, number(e.get_zPos(), 0), box, picture});
      }
      // Drawn in order: the camera layer under the HUD, each by depth.
      std::stable_sort(
          backdrops.begin(), backdrops.end(),
          [](const Backdrop& a, const Backdrop& b) { return a.hud != b.hud ? !a.hud : a.z < b.z; });
      // A camera that follows an object scrolls the world under the HUD along each axis on
      // which the world is larger than the screen.
      const std::string followed = textOf(screen->get_camera()->get_boundedGameObjectName());
      const bool follows = !followed.empty() && followed != "None";
      for (const auto& entry : screen->get_screenElementList()) {
        const ZoScreenElement& e = *recordOf(entry.second);
        if (textOf(e.get_mainType()) != "ZoScreenText") continue;
        const bool hud = textOf(e.get_onScreenType()) == "HUD";
        Box box = textBox(e);
        if (hud && follows) {
          if (world.right - world.left > width) box.left = world.left, box.right = world.right;
          if (world.bottom - world.top > height) box.top = world.top, box.bottom = world.bottom;
        }
        std::vector<const Backdrop*> behind;
        for (const Backdrop& b : backdrops)
          if ((hud && (!b.hud || b.z < number(e.get_zPos(), 0))) ||
              (!hud && !b.hud && b.z < number(e.get_zPos(), 0)))
            behind.push_back(&b);
        const Color ink = textColorOf(textOf(e.get_textColor())).value_or(Color{0, 0, 0, 1});
        const double alpha = std::clamp(number(e.get_alpha(), 1), 0.0, 1.0);
        double least = 21;
        for (double y = box.top; y < box.bottom; y += 2)
          for (double x = box.left; x < box.right; x += 2) {
            Color ground = kGameScreen;
            for (const Backdrop* b : behind)
              if (b->box.holds(x, y)) {
                const Color& p = b->picture->at((x - b->box.left) / (b->box.right - b->box.left),
                                                (y - b->box.top) / (b->box.bottom - b->box.top));
                ground = over(p, p.a, ground);
              }
            least = std::min(least, contrast(over(ink, alpha, ground), ground));
          }
        out.push_back({folder_.filename().string() + ": " + textOf(screen->get_screenName()) + "/" +
                           textOf(e.get_screenElementName()),
                       least});
      }
    }
    return out;
  }

 private:
  // Where a text's glyphs may lie: its size high, 0.6 of its size a character wide (at least
  // six characters for a text that shows a value), centred on its anchor.
  Box textBox(const ZoScreenElement& e) const {
    const Value& sizeValue = e.get_textSize();
    double size = 50;
    if (const double* d = std::get_if<double>(&sizeValue)) size = *d;
    if (const std::string* t = std::get_if<std::string>(&sizeValue))
      size = textToNumber(*t).value_or(50);
    const std::string shown = textOf(e.get_textText());
    const double chars = textOf(e.get_textType()) == "static"
                             ? static_cast<double>(shown.size())
                             : std::max<double>(6, static_cast<double>(shown.size()));
    return boxOf(e, 0.6 * size * chars, size);
  }

  const Picture* pictureOf(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = pictures_.find(file);
    if (it == pictures_.end()) {
      auto p = loadPicture((folder_ / file).string());
      EXPECT_TRUE(p) << folder_ / file;
      it = pictures_.emplace(file, p).first;
    }
    return it->second ? &*it->second : nullptr;
  }

  fs::path folder_;
  Log log_;
  ZoProject project_;
  std::map<std::string, std::optional<Picture>> pictures_;
};

std::vector<fs::path> sampleGames(const std::string& under) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(test::sourceDir() + "/" + under))
    if (fs::is_regular_file(e.path() / "files.xml")) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SampleTexts, StandOutFromWhatIsBehindThem) {
  std::size_t texts = 0;
  for (const char* under : {"examples/games", "examples/cloud"}) {
    const auto games = sampleGames(under);
    ASSERT_FALSE(games.empty()) << under;
    for (const fs::path& folder : games) {
      SCOPED_TRACE(folder.string());
      SampleGame game(folder);
      ASSERT_TRUE(game.load());
      const auto measures = game.measure();
      // Every sample game of the store shows a text (its score at least).
      if (std::string(under) == "examples/games") {
        EXPECT_FALSE(measures.empty());
      }
      for (const Measure& m : measures) {
        EXPECT_GE(m.ratio, kLeastContrast) << m.where;
        ++texts;
      }
    }
  }
  EXPECT_GT(texts, 0u);
}

// The measure sees what lies behind a text: a light text is fine on the black screen and on a
// dark image, not on a light image under it, and an image beside it does not count.
TEST(SampleTexts, AreMeasuredAgainstTheImagesBehindThem) {
  test::ScratchDir dir;
  auto solid = [&](const std::string& name, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / name).c_str()), 0);
    SDL_FreeSurface(s);
  };
  solid("light.png", 230, 230, 230);
  solid("dark.png", 20, 30, 60);
  struct Case {
    std::string backdrop;  // an element of the screen, or ""
    bool passes;
  };
  const std::string text =
      R"(<ScreenElement name="Label" mainType="ZoScreenText" zPos="5" xPos="320" yPos="100"
           creationType="Located" onScreenType="HUD" textType="static" textText="Hello"
           textSize="40" textColor="0xF0F0F0"/>)";
  auto sprite = [](const std::string& image, double y, const std::string& body) {
    std::ostringstream s;
    s << R"(<ScreenElement name="Back" mainType="ZoScreenSprite" zPos="0" xPos="320" yPos=")" << y
      << R"(" originalWidth="640" originalHeight="300" physicsBodyType=")" << body
      << R"(" creationType="Located" onScreenType="Camera" baseSpriteName=")" << image << R"("/>)";
    return s.str();
  };
  for (const Case& c : {Case{"", true}, Case{sprite("dark.png", 150, "None"), true},
                        Case{sprite("light.png", 150, "None"), false},
                        Case{sprite("light.png", 150, "static"), false},
                        Case{sprite("light.png", 800, "None"), true},
                        Case{sprite("light.png", 150, "dynamic"), true}}) {
    SCOPED_TRACE(c.backdrop);
    dir.put("files.xml", R"(<files projectFileName="p.xml"/>)");
    dir.put("p.xml", R"(<Project name="P" initialScreenName="S" width="640" height="960">
      <ScreenList><Screen name="S"><ScreenElementList>)" +
                         c.backdrop + text +
                         "</ScreenElementList></Screen></ScreenList></Project>");
    SampleGame game(dir.path());
    ASSERT_TRUE(game.load());
    const auto measures = game.measure();
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures[0].ratio >= kLeastContrast, c.passes) << measures[0].ratio;
  }
}

}  // namespace
}  // namespace vs
