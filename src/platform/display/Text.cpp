/*
 * Stores a text's properties and turns them into measured lines on demand. Setters that affect the
 * size just clear laidOut_; the next size or line query runs layout(), which resolves the font,
 * splits and wraps the text and caches the result in mutable members. Without an open font the
 * same steps run on estimated widths.
 */
#include "platform/display/Text.h"

#include <SDL_ttf.h>

#include <cmath>

#include "platform/display/Fonts.h"

namespace vs {

namespace {
// Text's constructor is protected, so std::make_shared cannot call it; this derived type offers a
// public one.
struct TextMaker : Text {
  TextMaker(std::string t, FontChoice f, double s, std::shared_ptr<Fonts> fo, double w, double h)
      : Text(std::move(t), std::move(f), s, std::move(fo), w, h) {}
};
// Maps NaN, infinity, zero and negatives to 0, which the callers read as "not given".
double sane(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
// once.
std::size_t codePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Drops carriage returns and keeps empty lines: "a\r\nb\n" gives "a", "b" and "". The result has
// at least one element, even for an empty text.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}
}  // namespace

std::shared_ptr<Text> Text::create(std::string text, FontChoice font, double size,
                                   std::shared_ptr<Fonts> fonts, double width, double height) {
  return std::make_shared<TextMaker>(std::move(text), std::move(font), size, std::move(fonts),
                                     width, height);
}

Text::Text(std::string text, FontChoice font, double size, std::shared_ptr<Fonts> fonts, double w,
           double h)
    : text_(std::move(text)),
      font_(std::move(font.name)),
      fontUndecided_(font.orSystemFont),
      size_(sane(size) > 0 ? size : 1),
      fonts_(std::move(fonts)),
      wrapW_(sane(w)),
      boxH_(sane(h)) {}

void Text::setText(std::string t) {
  if (isRemoved()) return;
  text_ = std::move(t);
  laidOut_ = false;
}
void Text::setFont(std::string f) {
  if (isRemoved()) return;
  font_ = std::move(f);
  // A name set explicitly is final and skips the installed-font decision.
  fontUndecided_ = false;
  laidOut_ = false;
}

void Text::decideFont() const {
  fontUndecided_ = false;
  if (fonts_) font_ = fonts_->fontName(font_);
}
void Text::setFontSize(double s) {
  if (isRemoved() || sane(s) == 0) return;
  size_ = s;
  laidOut_ = false;
}
void Text::setColor(Color c) {
  // Colour and alignment leave the layout valid, since neither enters the measuring.
  if (!isRemoved()) color_ = c;
}
void Text::setAlign(std::string a) {
  if (!isRemoved()) align_ = std::move(a);
}

void Text::layout() const {
  laidOut_ = true;
  TTF_Font* f = nullptr;
  if (fonts_) {
    // Goes through font(), not font_, so that a pending font choice is decided before the file is
    // looked up.
    fontFile_ = fonts_->fontFile(font());
    f = fonts_->open(fontFile_, size_);
  }
  auto measure = [&](const std::string& s) -> double {
    if (f) {
      int w = 0, h = 0;
      if (s.empty()) return 0;
      if (TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0) return w;
    }
    // Also reached when SDL_ttf cannot measure the string. Five characters at size 20 give 0.6 *
    // 20 * 5 = 60.
    return 0.6 * size_ * static_cast<double>(codePoints(s));
  };
  lineH_ = f ? TTF_FontLineSkip(f) : std::round(1.2 * size_);
  if (lineH_ <= 0) lineH_ = std::round(1.2 * size_);

  lines_.clear();
  for (const std::string& para : splitLines(text_)) {
    if (wrapW_ <= 0) {
      lines_.push_back(para);
      continue;
    }
    // Greedy word wrap; a word wider than the box stands on a line of its own.
    std::string line;
    std::size_t i = 0;
    bool any = false;
    // The bound is <= so that an empty paragraph still gets one pass and yields an empty line.
    while (i <= para.size()) {
      std::size_t j = para.find(' ', i);
      if (j == std::string::npos) j = para.size();
      std::string word = para.substr(i, j - i);
      std::string trial = line.empty() ? word : line + " " + word;
      // With estimated widths at size 10 (6 per character) and a box of 40, "one two three" breaks
      // before "two" (42) and before "three" (54), giving three lines.
      if (!line.empty() && measure(trial) > wrapW_) {
        lines_.push_back(line);
        line = word;
      } else {
        line = trial;
      }
      any = true;
      i = j + 1;
    }
    if (any) lines_.push_back(line);
  }
  if (lines_.empty()) lines_.push_back("");

  double widest = 0;
  for (const auto& l : lines_) widest = std::max(widest, measure(l));
  // A wrapped text reports the box width even if a single long word is wider.
  w_ = wrapW_ > 0 ? wrapW_ : widest;
  h_ = boxH_ > 0 ? boxH_ : lineH_ * static_cast<double>(lines_.size());
}

}  // namespace vs
