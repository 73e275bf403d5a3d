/*
 * Paints one frame of a stage with SDL: draw() advances the frame counter, paints background and
 * bars, then walks the tree, passing the combined transform and alpha down through drawNode.
 * Rectangles, images, sprites and texts all end as quads in drawQuad, while circles build their
 * own triangles. Clips form a stack in which an inner box can only narrow the outer one. The frame
 * counter also drives the caches: it limits file checks for images to one per frame and tells how
 * long a text texture has gone unused. Failed loads are cached too, as entries without a texture.
 */
#include "platform/render/Renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/sdl/SdlInit.h"

namespace vs {

namespace {

// Clamping comes first, so the cast cannot leave 0..255; 0.5 becomes 127.5 and rounds to 128.
Uint8 toByte(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Alpha scales only the fourth component. The colour stays unmultiplied, as SDL_BLENDMODE_BLEND
// expects.
SDL_Color toSdl(const Color& c, double alpha) {
  return SDL_Color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * alpha)};
}

// Text textures unused for this many frames are freed.
constexpr std::uint64_t kTextKeepFrames = 120;
// A text's texture is at most this wide and high, and a line is drawn from at most this many
// bytes (a glyph is at least a pixel wide): a text of millions of characters is drawn as far
// as it fits, not into a surface of gigabytes.
constexpr int kMaxTextPixels = 8192;
constexpr std::size_t kMaxDrawnLineBytes = 8192;

// The line as far as it is drawn, cut at the start of a UTF-8 character.
std::string drawnPart(const std::string& line) {
  if (line.size() <= kMaxDrawnLineBytes) return line;
  // Here the line is longer than the limit, so line[end] exists. If a three-byte character
  // occupies bytes 8191 to 8193, byte 8192 is a continuation byte, end steps back to 8191 and the
  // whole character is left out.
  std::size_t end = kMaxDrawnLineBytes;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return line.substr(0, end);
}

// A box blur (three passes) of an RGBA32 surface, in place: the images' blur filter.
void boxBlur(SDL_Surface* s, int radius) {
  if (!s || radius <= 0 || SDL_LockSurface(s) != 0) return;
  const int w = s->w, h = s->h;
  // The scratch buffer is packed at w * 4 bytes a row, while the surface's rows lie pitch bytes
  // apart, so the two need different offsets.
  std::vector<Uint8> tmp(static_cast<std::size_t>(w) * h * 4);
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int pass = 0; pass < 3; ++pass) {
    // Direction 0 averages along rows and direction 1 along columns. Splitting the box this way
    // reads 2 * (2 * radius + 1) samples per pixel instead of the square of that width.
    for (int dir = 0; dir < 2; ++dir) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Samples beyond an edge repeat the edge pixel and still count, so n ends at 2 * radius
          // + 1. With radius 1, a first pixel of 10 and a neighbour of 40 give (10 + 10 + 40) / 3
          // = 20.
          int sum[4] = {0, 0, 0, 0}, n = 0;
          for (int k = -radius; k <= radius; ++k) {
            int xx = dir == 0 ? std::clamp(x + k, 0, w - 1) : x;
            int yy = dir == 1 ? std::clamp(y + k, 0, h - 1) : y;
            const Uint8* p = px + yy * s->pitch + xx * 4;
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
            ++n;
          }
          Uint8* t = tmp.data() + (static_cast<std::size_t>(y) * w + x) * 4;
          for (int c = 0; c < 4; ++c) t[c] = static_cast<Uint8>(sum[c] / n);
        }
      // Copied back only once the whole direction is done; writing in place earlier would feed
      // already averaged pixels into their neighbours.
      for (int y = 0; y < h; ++y)
        std::copy_n(tmp.data() + static_cast<std::size_t>(y) * w * 4, w * 4, px + y * s->pitch);
    }
  }
  SDL_UnlockSurface(s);
}

// Black on what the scale mode leaves of the window beside, above and below the content.
void fillBars(SDL_Renderer* r, const Viewport& vp) {
  const Bounds area = vp.windowRect();
  const float w = static_cast<float>(vp.windowWidth), h = static_cast<float>(vp.windowHeight);
  const float x0 = static_cast<float>(area.xMin), x1 = static_cast<float>(area.xMax);
  const float y0 = static_cast<float>(area.yMin), y1 = static_cast<float>(area.yMax);
  SDL_FRect bars[4];
  int n = 0;
  if (x0 > 0) bars[n++] = SDL_FRect{0, 0, x0, h};
  if (x1 < w) bars[n++] = SDL_FRect{x1, 0, w - x1, h};
  if (y0 > 0) bars[n++] = SDL_FRect{x0, 0, x1 - x0, y0};
  if (y1 < h) bars[n++] = SDL_FRect{x0, y1, x1 - x0, h - y1};
  if (n == 0) return;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderFillRectsF(r, bars, n);
}

}  // namespace

// Orders the keys of the text cache. Colour is not part of the key: the glyphs are white and
// tinted when drawn, so texts differing only in colour share a texture.
bool Renderer::TextKey::operator<(const TextKey& o) const {
  return std::tie(file, text, align, size, wrap) <
         std::tie(o.file, o.text, o.align, o.size, o.wrap);
}

Renderer::Renderer(SDL_Renderer* r, Log* log) : r_(r), log_(log) {
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

// The cached textures belong to r_, which this class does not own, so they must be released while
// it still exists.
Renderer::~Renderer() { clearCache(); }

// Pointers handed out earlier by texture() are dead after this; the next draw loads what it needs
// again.
void Renderer::clearCache() {
  textures_.clear();
  blurred_.clear();
  texts_.clear();
}

// A returned entry may hold no texture: that is a remembered failure, and it keeps a broken file
// from being decoded every frame. The pointer stays good until the entry is erased.
Renderer::ImageTex* Renderer::cached(std::map<std::string, ImageTex>& cache,
                                     const std::string& path) {
  auto it = cache.find(path);
  if (it == cache.end()) return nullptr;
  ImageTex& e = it->second;
  // New entries start with the current frame, so they are not checked again in the frame that made
  // them.
  if (e.checkedFrame == frame_) return &e;  // the file is looked at once per frame
  e.checkedFrame = frame_;
  auto st = fileStamp(path);
  if (st && st->first == e.bytes && st->second == e.stamp) return &e;
  if (!st) return &e;  // gone from disk: keep what was loaded
  // Frees the old texture and makes the caller load again, since size or stamp differs. A file
  // that was absent at load time gets here once it appears.
  cache.erase(it);
  return nullptr;
}

SDL_Texture* Renderer::texture(const std::string& path, const std::string* kept) {
  // A remembered failure is the final answer only when there are no kept bytes; with them, the
  // load below is tried again.
  if (ImageTex* e = cached(textures_, path); e && (e->tex || !kept)) return e->tex.get();
  ensureImageInit();
  ImageTex e;
  e.checkedFrame = frame_;
  // The stamp is read before the file. If the file changes during the load, the older stamp no
  // longer matches at the next check and the image is loaded again.
  if (auto st = fileStamp(path)) e.bytes = st->first, e.stamp = st->second;
  e.tex.reset(IMG_LoadTexture(r_, path.c_str()));
  // SDL_RWFromConstMem takes its size as an int, hence the limit. The final 1 lets SDL_image close
  // the stream it is given.
  if (!e.tex && kept && kept->size() <= static_cast<std::size_t>(INT_MAX))
    e.tex.reset(IMG_LoadTexture_RW(
        r_, SDL_RWFromConstMem(kept->data(), static_cast<int>(kept->size())), 1));
  if (!e.tex && log_) log_->print("WARNING: cannot load image '" + path + "': " + IMG_GetError());
  if (e.tex) SDL_SetTextureBlendMode(e.tex.get(), SDL_BLENDMODE_BLEND);
  // Taken before the move below, which empties e.
  SDL_Texture* tex = e.tex.get();
  textures_[path] = std::move(e);
  return tex;
}

void Renderer::draw(Stage& stage, const Viewport& vp) {
  // Must come before any drawing: the new number is what makes each cached image due for its one
  // file check.
  ++frame_;
  vp_ = vp;
  clips_.clear();
  // A clip left on the renderer would also cut the bars, which are filled before the content clip
  // is set.
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  // One paint of the window: the background colour everywhere, then black on the bars only.
  const Color bg = stage.backgroundColor();
  SDL_SetRenderDrawColor(r_, toByte(bg.r), toByte(bg.g), toByte(bg.b), 255);
  SDL_RenderClear(r_);
  const Bounds area = vp.windowRect();
  fillBars(r_, vp);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);

  // Keeps objects that reach beyond the content from painting over the bars.
  pushClip(area);
  // The same mapping as Viewport::contentToWindow: with scale 2 and offset 100, content x 10 lands
  // at window x 120.
  const Affine base = Affine::translate(vp.offsetX, vp.offsetY) * Affine::scale(vp.scale, vp.scale);
  drawNode(stage, *stage.root(), base, 1.0);
  drawNode(stage, *stage.nativeLayer(), base, 1.0);
  popClip();

  // Runs after the tree is drawn, so texts of this frame have an age of 0. One last used in frame
  // 10 survives frame 130 and goes in frame 131.
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > kTextKeepFrames) {
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// Rounds outwards so that partly covered pixels stay inside: x from 10.4 to 20.2 becomes x 10 with
// width 11.
void Renderer::pushClip(const Bounds& box) {
  SDL_Rect r{static_cast<int>(std::floor(box.xMin)), static_cast<int>(std::floor(box.yMin)), 0, 0};
  r.w = static_cast<int>(std::ceil(box.xMax)) - r.x;
  r.h = static_cast<int>(std::ceil(box.yMax)) - r.y;
  if (!clips_.empty()) {
    SDL_Rect out;
    // Boxes that do not meet give an empty clip. It is still pushed, so that every popClip() finds
    // its own entry.
    if (!SDL_IntersectRect(&clips_.back(), &r, &out)) out = SDL_Rect{0, 0, 0, 0};
    r = out;
  }
  clips_.push_back(r);
  SDL_RenderSetClipRect(r_, &r);
}

// Puts the enclosing clip back, or removes clipping once the stack is empty.
void Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  if (clips_.empty())
    SDL_RenderSetClipRect(r_, nullptr);
  else
    SDL_RenderSetClipRect(r_, &clips_.back());
}

void Renderer::drawNode(Stage& stage, const DisplayObject& obj, const Affine& parent,
                        double alpha) {
  // Skips the whole subtree, and does so before any clip is pushed.
  if (!obj.isVisible() || obj.alpha() <= 0) return;
  const double a = alpha * obj.alpha();
  const Affine m = parent * obj.localTransform();
  // The casts below are unchecked, so kind() must match the object's real class.
  switch (obj.kind()) {
    case DisplayKind::Group: {
      const auto& g = static_cast<const Group&>(obj);
      if (g.clip()) {
        // The clip's box in window coordinates (axis-aligned: clipping groups are not
        // meant to be rotated).
        const Bounds& c = *g.clip();
        const Point p0 = m.apply({c.xMin, c.yMin}), p1 = m.apply({c.xMax, c.yMax});
        pushClip(Bounds::at(p0).united(p1));
      }
      // Copy the handles: drawing never changes the tree, but keep it robust.
      for (const auto& c : g.children()) drawNode(stage, *c, m, a);
      if (g.clip()) popClip();
      break;
    }
    case DisplayKind::Rect:
      drawRect(static_cast<const Rect&>(obj), m, a);
      break;
    case DisplayKind::Circle:
      drawCircle(static_cast<const Circle&>(obj), m, a);
      break;
    case DisplayKind::Image:
      drawImage(static_cast<const Image&>(obj), m, a);
      break;
    case DisplayKind::Sprite:
      drawSprite(static_cast<const Sprite&>(obj), m, a);
      break;
    case DisplayKind::Text:
      drawText(stage, static_cast<const Text&>(obj), m, a);
      break;
  }
}

void Renderer::drawQuad(const Affine& m, const Bounds& b, SDL_Texture* tex, const SDL_FRect* src,
                        int texW, int texH, const Color colors[4], double alpha) {
  // Corners: top left, top right, bottom right, bottom left.
  const Point corners[4] = {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // The source rectangle in pixels becomes fractions of the texture: x 64 and width 32 in a
  // texture 256 wide give u from 0.25 to 0.375. Without a source the whole texture is used.
  if (tex && src && texW > 0 && texH > 0) {
    u0 = src->x / texW;
    v0 = src->y / texH;
    u1 = (src->x + src->w) / texW;
    v1 = (src->y + src->h) / texH;
  }
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Point p = m.apply(corners[i]);
    v[i].position = SDL_FPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
    // SDL multiplies the texture by the vertex colour, which is how tint, text colour and
    // inherited alpha take effect.
    v[i].color = toSdl(colors[i], alpha);
    v[i].tex_coord = SDL_FPoint{us[i], vs[i]};
  }
  // Two triangles sharing the diagonal from top left to bottom right. Since the corners are
  // transformed one by one, rotated boxes need no special case.
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
}

void Renderer::drawRect(const Rect& r, const Affine& m, double alpha) {
  const Bounds b = r.localBounds();
  const Paint& f = r.fill();
  if (f.kind != Paint::Kind::None && b.width() > 0 && b.height() > 0) {
    // One colour per corner, in drawQuad's order; SDL interpolates between them, which makes the
    // gradient. For "up" the two top corners get color2.
    Color c[4] = {f.color, f.color, f.color, f.color};
    if (f.kind == Paint::Kind::Gradient) {
      const Color& a = f.color;
      const Color& z = f.color2;
      if (f.direction == "up")
        c[0] = c[1] = z, c[2] = c[3] = a;
      else if (f.direction == "right")
        c[0] = c[3] = a, c[1] = c[2] = z;
      else if (f.direction == "left")
        c[0] = c[3] = z, c[1] = c[2] = a;
      else
        c[0] = c[1] = a, c[2] = c[3] = z;  // "down"
    }
    drawQuad(m, b, nullptr, nullptr, 0, 0, c, alpha);
  }
  const Stroke& s = r.stroke();
  if (s.width > 0) {
    // The stroke is centred on the edge. A width of 4 on a box from 0 to 100 covers -2 to 2 and 98
    // to 102.
    const double h = s.width / 2;
    const Bounds o{b.xMin - h, b.yMin - h, b.xMax + h, b.yMax + h};
    const Bounds i{b.xMin + h, b.yMin + h, b.xMax - h, b.yMax - h};
    const Color c[4] = {s.color, s.color, s.color, s.color};
    // Top and bottom strips take the corners and the side strips fit between them, so a
    // translucent stroke is not blended twice at the corners.
    drawQuad(m, Bounds{o.xMin, o.yMin, o.xMax, i.yMin}, nullptr, nullptr, 0, 0, c, alpha);
    drawQuad(m, Bounds{o.xMin, i.yMax, o.xMax, o.yMax}, nullptr, nullptr, 0, 0, c, alpha);
    drawQuad(m, Bounds{o.xMin, i.yMin, i.xMin, i.yMax}, nullptr, nullptr, 0, 0, c, alpha);
    drawQuad(m, Bounds{i.xMax, i.yMin, o.xMax, i.yMax}, nullptr, nullptr, 0, 0, c, alpha);
  }
}

void Renderer::drawCircle(const Circle& c, const Affine& m, double alpha) {
  const double r = c.radius();
  if (r <= 0) return;
  const Bounds b = c.localBounds();
  const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  // The determinant is the factor by which areas grow, so its root is the mean scale of lengths;
  // abs() covers mirrored transforms.
  const double pixelR = r * std::sqrt(std::abs(m.determinant()));
  // About one segment per pixel of radius: 100 pixels give 100 segments, 10 pixels still get 24,
  // and large circles stop at 180.
  const int n = std::clamp(static_cast<int>(pixelR), 24, 180);
  auto ring = [&](double rad, double t) {
    const double ang = 2 * std::numbers::pi * t / n;
    return m.apply(Point{cx + rad * std::cos(ang), cy + rad * std::sin(ang)});
  };
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  const Paint& f = c.fill();
  if (f.kind != Paint::Kind::None) {
    const Point centre = m.apply(Point{cx, cy});
    // A gradient across a circle: the centre takes the mean; the rim follows the direction.
    auto rimColor = [&](double t) {
      if (f.kind != Paint::Kind::Gradient) return f.color;
      const double ang = 2 * std::numbers::pi * t / n;
      double k;  // 0 at the gradient's start, 1 at its end
      // y grows downwards, so a sine of 1 is the lowest point. For "up" it yields k = 0 there and
      // k = 1 at the top.
      if (f.direction == "up")
        k = (1 - std::sin(ang)) / 2;
      else if (f.direction == "right")
        k = (1 + std::cos(ang)) / 2;
      else if (f.direction == "left")
        k = (1 - std::cos(ang)) / 2;
      else
        k = (1 + std::sin(ang)) / 2;
      const Color& a = f.color;
      const Color& z = f.color2;
      return Color{a.r + (z.r - a.r) * k, a.g + (z.g - a.g) * k, a.b + (z.b - a.b) * k,
                   a.a + (z.a - a.a) * k};
    };
    Color mid = f.color;
    if (f.kind == Paint::Kind::Gradient)
      mid = Color{(f.color.r + f.color2.r) / 2, (f.color.g + f.color2.g) / 2,
                  (f.color.b + f.color2.b) / 2, (f.color.a + f.color2.a) / 2};
    v.push_back(SDL_Vertex{
        {static_cast<float>(centre.x), static_cast<float>(centre.y)}, toSdl(mid, alpha), {0, 0}});
    // The first rim point is added again at the end, so the closing triangle can use i + 1 like
    // the others. With n = 24 there are 26 vertices and the last triangle is 0, 24, 25.
    for (int i = 0; i <= n; ++i) {
      const Point p = ring(r, i);
      v.push_back(SDL_Vertex{
          {static_cast<float>(p.x), static_cast<float>(p.y)}, toSdl(rimColor(i), alpha), {0, 0}});
    }
    for (int i = 1; i <= n; ++i) idx.insert(idx.end(), {0, i, i + 1});
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
  }
  const Stroke& s = c.stroke();
  if (s.width > 0) {
    v.clear();
    idx.clear();
    const SDL_Color col = toSdl(s.color, alpha);
    // A stroke wider than the diameter would turn the inner radius negative; radius 10 with width
    // 30 gives a full disc of radius 25 instead.
    const double ro = r + s.width / 2, ri = std::max(0.0, r - s.width / 2);
    for (int i = 0; i <= n; ++i) {
      const Point po = ring(ro, i), pi = ring(ri, i);
      v.push_back(SDL_Vertex{{static_cast<float>(po.x), static_cast<float>(po.y)}, col, {0, 0}});
      v.push_back(SDL_Vertex{{static_cast<float>(pi.x), static_cast<float>(pi.y)}, col, {0, 0}});
    }
    // Outer points have even indices and inner ones odd, so each step joins two neighbouring pairs
    // with two triangles.
    for (int i = 0; i < n; ++i) {
      const int a = 2 * i, b2 = 2 * i + 1, c2 = 2 * i + 2, d = 2 * i + 3;
      idx.insert(idx.end(), {a, b2, c2, b2, d, c2});
    }
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
  }
}

void Renderer::drawImage(const Image& img, const Affine& m, double alpha) {
  SDL_Texture* tex = nullptr;
  if (img.isBlurred()) {
    // Blurred copies have their own cache, so one path can be shown both sharp and blurred.
    if (ImageTex* hit = cached(blurred_, img.path())) {
      tex = hit->tex.get();
    } else {
      ImageTex e;
      e.checkedFrame = frame_;
      if (auto st = fileStamp(img.path())) e.bytes = st->first, e.stamp = st->second;
      ensureImageInit();
      SurfaceHandle raw(IMG_Load(img.path().c_str()));
      // boxBlur() steps four bytes per pixel, so other formats must be converted first.
      SurfaceHandle s(raw ? SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0)
                          : nullptr);
      if (s) {
        // The radius follows the shorter side: 640 by 480 gives 7, and anything below 128 gives 1.
        boxBlur(s.get(), std::max(1, std::min(s->w, s->h) / 64));
        e.tex.reset(SDL_CreateTextureFromSurface(r_, s.get()));
        if (e.tex) SDL_SetTextureBlendMode(e.tex.get(), SDL_BLENDMODE_BLEND);
      }
      tex = e.tex.get();
      // Stored even when loading failed, so the file is not decoded again until it changes.
      blurred_[img.path()] = std::move(e);
    }
  } else {
    tex = texture(img.path(), img.contents().get());
  }
  if (!tex) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  const SDL_FRect src{0, 0, static_cast<float>(tw), static_cast<float>(th)};
  const Color c[4] = {img.tint(), img.tint(), img.tint(), img.tint()};
  drawQuad(m, img.localBounds(), tex, &src, tw, th, c, alpha);
}

void Renderer::drawSprite(const Sprite& s, const Affine& m, double alpha) {
  const ImageSheetPtr& sheet = s.currentSheet();
  if (!sheet) return;
  SDL_Texture* tex = texture(sheet->path);
  if (!tex) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // No rectangle for the current frame means nothing is drawn.
  auto fr = sheet->frameRect(s.currentSheetFrame(), tw);
  if (!fr) return;
  const SDL_FRect src{static_cast<float>(fr->x), static_cast<float>(fr->y),
                      static_cast<float>(fr->w), static_cast<float>(fr->h)};
  const Color white{1, 1, 1, 1};
  const Color c[4] = {white, white, white, white};
  drawQuad(m, s.localBounds(), tex, &src, tw, th, c, alpha);
}

// Renders the text's lines into one white texture, or finds it in the cache. The returned pointer
// holds until the entry is dropped by draw()'s clean-up or clearCache().
Renderer::TextTex* Renderer::textTexture(Stage& stage, const Text& t) {
  const std::string file = t.fontFile().empty() ? stage.fonts().fontFile(t.font()) : t.fontFile();
  TextKey key{file, "", t.align(), static_cast<int>(std::lround(t.fontSize())),
              t.width() * 1000 + t.height()};
  // The limit is applied while the value is still a double, because a huge width would not fit an
  // int. 99.2 becomes 100, 20000 becomes 8192 and 0 becomes 1.
  const int w = std::clamp(static_cast<int>(std::ceil(std::min(t.width(), 1.0 * kMaxTextPixels))),
                           1, kMaxTextPixels);
  const int h = std::clamp(static_cast<int>(std::ceil(std::min(t.height(), 1.0 * kMaxTextPixels))),
                           1, kMaxTextPixels);
  const int skip = static_cast<int>(std::lround(t.lineHeight()));
  // The lines that reach into the texture, each as far as it is drawn.
  std::vector<std::string> lines;
  for (const auto& l : t.lines()) {
    // Stops at the first line starting below the texture. With h 100 and skip 30, lines at 0, 30,
    // 60 and 90 are kept and the one at 120 is not.
    if (skip > 0 && static_cast<long long>(lines.size()) * skip >= h) break;
    lines.push_back(drawnPart(l));
    // The line break keeps different divisions apart: "ab", "c" and "a", "bc" get different keys.
    // Only the drawn part counts, so the key stays bounded for long lines.
    key.text += lines.back() + "\n";
  }
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TextTex out;
  out.lastUsed = frame_;
  TTF_Font* font = stage.fonts().open(file, t.fontSize());
  if (font) {
    SurfaceHandle box(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (box) {
      // Transparent white rather than transparent black, so that smoothing at glyph edges does not
      // mix in a dark fringe.
      SDL_FillRect(box.get(), nullptr, SDL_MapRGBA(box->format, 255, 255, 255, 0));
      int y = 0;
      for (const auto& line : lines) {
        if (y >= h) break;
        if (!line.empty()) {
          // White glyphs; the vertex colour gives the text its colour.
          SurfaceHandle ls(
              TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}));
          if (ls) {
            int x = 0;
            // A line wider than the box gets a negative x and the blit cuts it: 140 pixels centred
            // in 100 start at -20 and lose 20 on each side.
            if (t.align() == "center")
              x = (w - ls->w) / 2;
            else if (t.align() == "right")
              x = w - ls->w;
            SDL_Rect dst{x, y, ls->w, ls->h};
            // Copies the glyphs' alpha as it is instead of blending it into the box.
            SDL_SetSurfaceBlendMode(ls.get(), SDL_BLENDMODE_NONE);
            SDL_BlitSurface(ls.get(), nullptr, box.get(), &dst);
          }
        }
        // Empty lines move down as well, which keeps blank lines in the text.
        y += skip;
      }
      out.tex.reset(SDL_CreateTextureFromSurface(r_, box.get()));
      if (out.tex) SDL_SetTextureBlendMode(out.tex.get(), SDL_BLENDMODE_BLEND);
      out.w = w;
      out.h = h;
    }
  }
  // Without a font or surface the entry has no texture, and drawText() then draws nothing.
  return &(texts_[key] = std::move(out));
}

void Renderer::drawText(Stage& stage, const Text& t, const Affine& m, double alpha) {
  if (t.text().empty()) return;
  TextTex* tt = textTexture(stage, t);
  if (!tt || !tt->tex) return;
  const SDL_FRect src{0, 0, static_cast<float>(tt->w), static_cast<float>(tt->h)};
  const Bounds lb = t.localBounds();
  // The texture is whole pixels; draw it at its own size from the box's top left.
  const Bounds b{lb.xMin, lb.yMin, lb.xMin + tt->w, lb.yMin + tt->h};
  const Color c[4] = {t.color(), t.color(), t.color(), t.color()};
  drawQuad(m, b, tt->tex.get(), &src, tt->w, tt->h, c, alpha);
}

}  // namespace vs
