#pragma once
// Draws a Stage's tree (root, then the native layer) onto an SDL_Renderer: rects (solid,
// gradient, stroke), circles, images, image sheet frames, texts, with alpha multiplied down
// the tree, rotation around the anchor, scale, nested groups, clipping groups and visibility.
// Textures are cached by image path (made again when the file changes), text textures by their
// content; fonts come from the stage's Fonts cache.
#include <SDL.h>

#include <list>
#include <map>
#include <string>

#include "platform/core/sdl/SdlHandles.h"
#include "platform/display/Stage.h"
#include "platform/render/Viewport.h"

namespace vs {

class Log;

class Renderer {
 public:
  // The SDL_Renderer must outlive this object (its textures belong to it).
  explicit Renderer(SDL_Renderer* r, Log* log = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the target to black (the bars), fills the content area with the stage's
  // background colour and draws the tree through the viewport. Does not present.
  void draw(Stage& stage, const Viewport& vp);

  // The texture of an image file (cached); nullptr when it cannot be loaded. kept: the
  // file's bytes as its image kept them, drawn when the file itself cannot be read.
  SDL_Texture* texture(const std::string& path, const std::string* kept = nullptr);
  std::size_t cachedTextures() const { return textures_.size(); }
  void clearCache();

 private:
  struct TextKey {
    std::string file, text, align;
    int size;
    double wrap;
    bool operator<(const TextKey& o) const;
  };
  struct TextTex {
    TextureHandle tex;
    int w = 0, h = 0;
    std::uint64_t lastUsed = 0;
  };
  void drawNode(Stage& stage, const DisplayObject& obj, const Affine& parent, double alpha);
  void drawQuad(const Affine& m, const Bounds& b, SDL_Texture* tex, const SDL_FRect* src, int texW,
                int texH, const Color colors[4], double alpha);
  void drawRect(const class Rect& r, const Affine& m, double alpha);
  void drawCircle(const class Circle& c, const Affine& m, double alpha);
  void drawImage(const class Image& img, const Affine& m, double alpha);
  void drawSprite(const class Sprite& s, const Affine& m, double alpha);
  void drawText(Stage& stage, const class Text& t, const Affine& m, double alpha);
  TextTex* textTexture(Stage& stage, const class Text& t);
  void pushClip(const Bounds& windowBox);
  void popClip();

  SDL_Renderer* r_;
  Log* log_;
  struct ImageTex {
    TextureHandle tex;  // empty: failed; retried when the file changes
    std::uintmax_t bytes = 0;
    std::int64_t stamp = 0;
    std::uint64_t checkedFrame = 0;
  };
  // A cached texture, or nullptr when the entry must be (re)made because the file changed.
  ImageTex* cached(std::map<std::string, ImageTex>& cache, const std::string& path);
  std::map<std::string, ImageTex> textures_;
  std::map<std::string, ImageTex> blurred_;
  std::map<TextKey, TextTex> texts_;
  std::uint64_t frame_ = 0;
  Viewport vp_;
  std::vector<SDL_Rect> clips_;
};

}  // namespace vs
