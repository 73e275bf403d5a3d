#pragma once
// A text object: text, font name, size, colour, optional wrapping width and alignment.
// Its size is measured with SDL_ttf through the stage's Fonts; without Fonts (or when the
// font cannot be opened) it is estimated as 0.6 x size per character by 1.2 x size per line.
// It is measured when its size or lines are first asked for (or it is drawn), not when it is
// made: finding the installed fonts is the slowest part of a start, and many texts are made
// and changed before anyone measures them.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Fonts.h"

namespace vs {

class Text : public DisplayObject {
 public:
  // width 0: one line per "\n", as wide as the text; width > 0: wrapped to that width.
  // height 0: as high as the lines; height > 0: that height (the box is cut there).
  // A font chosen by FontChoice::installedOr is decided (through `fonts`) when the text is
  // first measured or asked for font(); without fonts the name stands as given.
  static std::shared_ptr<Text> create(std::string text, FontChoice font, double size,
                                      std::shared_ptr<Fonts> fonts = nullptr, double width = 0,
                                      double height = 0);
  DisplayKind kind() const override { return DisplayKind::Text; }

  const std::string& text() const { return text_; }
  void setText(std::string t);
  const std::string& font() const {
    if (fontUndecided_) decideFont();
    return font_;
  }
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

  double width() const override { return laidOut().w_; }
  double height() const override { return laidOut().h_; }
  // The file the font name resolves to (empty when no Fonts were given).
  const std::string& fontFile() const { return laidOut().fontFile_; }
  // The lines as laid out (after wrapping), for the renderer.
  const std::vector<std::string>& lines() const { return laidOut().lines_; }
  double lineHeight() const { return laidOut().lineH_; }

 protected:
  Text(std::string text, FontChoice font, double size, std::shared_ptr<Fonts> fonts, double w,
       double h);

 private:
  const Text& laidOut() const {
    if (!laidOut_) layout();
    return *this;
  }
  void layout() const;
  void decideFont() const;
  std::string text_;
  mutable std::string font_;
  mutable bool fontUndecided_ = false;
  double size_;
  std::shared_ptr<Fonts> fonts_;
  double wrapW_, boxH_;
  Color color_{1, 1, 1, 1};
  std::string align_ = "left";
  // The layout, made on demand (see above).
  mutable bool laidOut_ = false;
  mutable std::string fontFile_;
  mutable std::vector<std::string> lines_;
  mutable double lineH_ = 0;
  mutable double w_ = 0, h_ = 0;
};

using TextPtr = std::shared_ptr<Text>;

}  // namespace vs
