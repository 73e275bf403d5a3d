#pragma once
// The stage: the root group, the content area, the background colour, the status bar, the
// native top layer above all app layers, resize listeners and the factories of display
// objects.
//
// Factories insert the new object on top of `parent` (the root when none is given), as the
// device does; inserting it into another group later moves it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Listeners.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Fonts.h"
#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"

namespace vs {

class Log;

// What display objects made by a stage share with it. The stage clears clock and log when it
// goes, so objects that outlive it keep working (on their last known time).
struct StageContext {
  const Clock* clock = nullptr;
  Log* log = nullptr;
  std::shared_ptr<Fonts> fonts;
  double lastUpdateMs = 0;
  // The sprites that play (or have a "began" to send), in the order they started: the only
  // ones a frame advances. A sprite joins when it starts playing; update drops it once it
  // has stopped, is removed or is gone.
  std::vector<std::weak_ptr<Sprite>> animating;
  double nowMs() const { return clock ? clock->nowMs() : lastUpdateMs; }
};

struct ResizeEvent {
  std::string name = "resize";
  double width = 0, height = 0;  // the content size after the change
};

enum class StatusBar { Hidden, Default, Dark, Translucent };

class Stage {
 public:
  // clock and log must outlive the stage (the loop and the app own them).
  Stage(const Clock& clock, Log& log, double contentWidth = 320, double contentHeight = 480);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  const GroupPtr& root() const { return root_; }
  // Drawn and hit above root(): alerts, web pop-ups, ad views, close bars.
  const GroupPtr& nativeLayer() const { return native_; }

  double contentWidth() const { return w_; }
  double contentHeight() const { return h_; }
  // Changes the content size and fires the resize listeners (when it changed).
  void setContentSize(double w, double h);
  // Turns the device: swaps width and height and fires the resize listeners.
  void rotate();
  // Pixel size of the device screen (data from the device profile).
  void setPixelSize(int w, int h) { pixelW_ = w, pixelH_ = h; }
  int pixelWidth() const { return pixelW_; }
  int pixelHeight() const { return pixelH_; }

  const Color& backgroundColor() const { return background_; }
  void setBackgroundColor(Color c) { background_ = c; }
  StatusBar statusBar() const { return statusBar_; }
  void setStatusBar(StatusBar s) { statusBar_ = s; }
  // The status bar's height in content units: 0 when hidden.
  double statusBarHeight() const { return statusBar_ == StatusBar::Hidden ? 0 : statusBarH_; }
  void setStatusBarHeight(double h) { statusBarH_ = h; }

  ListenerId addResizeListener(std::function<void(const ResizeEvent&)> fn);
  bool removeResizeListener(ListenerId id);

  // Advances every playing sprite in the tree (under the root or the native layer) to nowMs,
  // in the order they started playing. A playing sprite outside the tree waits: once it is
  // inserted again it catches up with the frames that fell due meanwhile.
  void update(double nowMs);
  // How many sprites the next update looks at (those that played since the last one).
  std::size_t animatingSprites() const { return ctx_->animating.size(); }
  double nowMs() const { return ctx_->nowMs(); }

  // --- factories (parent: where it goes; the root when null) ---
  GroupPtr newGroup(const GroupPtr& parent = nullptr);
  RectPtr newRect(double w, double h, const GroupPtr& parent = nullptr);
  CirclePtr newCircle(double radius, const GroupPtr& parent = nullptr);
  // nullptr and a console line when the file is missing or unreadable.
  ImagePtr newImage(const std::string& path, const GroupPtr& parent = nullptr);
  ImagePtr newImageRect(const std::string& path, double w, double h,
                        const GroupPtr& parent = nullptr);
  TextPtr newText(const std::string& text, const FontChoice& font, double size,
                  const GroupPtr& parent = nullptr);
  // The wrapped form: width (and height) of the box; 0 = as the text needs.
  TextPtr newText(const std::string& text, const FontChoice& font, double size, double width,
                  double height, const GroupPtr& parent = nullptr);
  // nullptr when the sheet is null or the sequence list is empty.
  SpritePtr newSprite(const ImageSheetPtr& sheet, const std::vector<SequenceData>& sequences,
                      const GroupPtr& parent = nullptr);
  // An image sheet of a file; nullptr and a console line when the file cannot be read.
  ImageSheetPtr newImageSheet(const std::string& path, int frameWidth, int frameHeight,
                              int frameCount);

  Fonts& fonts() { return *ctx_->fonts; }
  const std::shared_ptr<Fonts>& sharedFonts() const { return ctx_->fonts; }
  const std::shared_ptr<StageContext>& context() const { return ctx_; }
  Log& log() { return log_; }
  ImageSizeCache& imageSizes() { return imageSizes_; }

 private:
  void place(const DisplayObjectPtr& obj, const GroupPtr& parent);
  // Whether obj lies under the root or the native layer and is not removed.
  bool inTree(const DisplayObject& obj) const;
  const Clock& clock_;
  Log& log_;
  std::shared_ptr<StageContext> ctx_;
  GroupPtr root_, native_;
  double w_, h_;
  int pixelW_ = 0, pixelH_ = 0;
  Color background_{0, 0, 0, 1};
  StatusBar statusBar_ = StatusBar::Default;
  double statusBarH_ = 20;
  ListenerList<const ResizeEvent> resize_;
  ImageSizeCache imageSizes_;
};

}  // namespace vs
