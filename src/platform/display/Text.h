#pragma once
// A text object: text, font name, size, colour, optional wrapping width and alignment.
// Its size is measured with SDL_ttf through the stage's Fonts; without Fonts (or when the
// font cannot be opened) it is estimated as 0.6 x size per character by 1.2 x size per line.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vs {

class Fonts;

class Text : public DisplayObject {
 public:
  // width 0: one line per "\n", as wide as the text; width > 0: wrapped to that width.
  // height 0: as high as the lines; height > 0: that height (the box is cut there).
  static std::shared_ptr<Text> create(std::string text, std::string font, double size,
                                      std::shared_ptr<Fonts> fonts = nullptr, double width = 0,
                                      double height = 0);
  DisplayKind kind() const override { return DisplayKind::Text; }

  const std::string& text() const { return text_; }
  void setText(std::string t);
  const std::string& font() const { return font_; }
  void setFont(std::string f);
  double fontSize() const { return size_; }
  void setFontSize(double s);
  const Color& color() const { return color_; }
  void setColor(Color c);
  // "left", "center" or "right" (lines within the box).
  const std::string& align() const { return align_; }
  void setAlign(std::string a);
  double wrapWidth() const { return wrapW_; }
  double boxHeight() const { return boxH_; }

  double width() const override { return w_; }
  double height() const override { return h_; }
  // The file the font name resolves to (empty when no Fonts were given).
  const std::string& fontFile() const { return fontFile_; }
  // The lines as laid out (after wrapping), for the renderer.
  const std::vector<std::string>& lines() const { return lines_; }
  double lineHeight() const { return lineH_; }

 protected:
  Text(std::string text, std::string font, double size, std::shared_ptr<Fonts> fonts, double w,
       double h);

 private:
  void layout();
  std::string text_, font_;
  double size_;
  std::shared_ptr<Fonts> fonts_;
  double wrapW_, boxH_;
  Color color_{1, 1, 1, 1};
  std::string align_ = "left";
  std::string fontFile_;
  std::vector<std::string> lines_;
  double lineH_ = 0;
  double w_ = 0, h_ = 0;
};

using TextPtr = std::shared_ptr<Text>;

}  // namespace vs
