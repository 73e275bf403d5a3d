#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/display/Fonts.h"
#include "platform/display/Stage.h"

namespace vs {
namespace {

TEST(FontsTest, InstalledNamesIncludeFamiliesAndPostScriptNames) {
  Fonts f;
  ASSERT_FALSE(f.names().empty());
  EXPECT_TRUE(f.hasFont("DejaVu Sans"));
  EXPECT_TRUE(f.hasFont("DejaVuSans"));  // the PostScript name
  // Roboto need not be installed on the machine running the tests, so these checks apply just
  // where it is.
  if (f.hasFont("Roboto")) {
    EXPECT_TRUE(f.hasFont("Roboto-Regular"));
    EXPECT_EQ(std::filesystem::path(f.fontFile("Roboto-Regular")).filename(), "Roboto-Regular.ttf");
    EXPECT_EQ(std::filesystem::path(f.fontFile("Roboto")).filename(), "Roboto-Regular.ttf");
  }
  EXPECT_EQ(std::filesystem::path(f.fontFile("DejaVu Sans")).filename(), "DejaVuSans.ttf");
  EXPECT_FALSE(f.hasFont("dejavu sans"));  // exact match only
}

TEST(FontsTest, UnknownNamesFallBackToTheSystemFont) {
  Fonts f;
  const std::string sys = f.systemFont();
  // Either family may be the system font, depending on what is installed; the checks below compare
  // with whichever was picked.
  EXPECT_TRUE(sys == "Roboto" || sys == "DejaVu Sans") << sys;
  EXPECT_FALSE(f.hasFont("SFUIText-Light"));
  EXPECT_EQ(f.fontName("SFUIText-Light"), sys);
  EXPECT_EQ(f.fontName("DejaVu Sans"), "DejaVu Sans");
  EXPECT_EQ(f.fontFile("SFUIText-Light"), f.fontFile(sys));
  EXPECT_TRUE(std::filesystem::exists(f.fontFile("SFUIText-Light")));
}

TEST(FontsTest, OpenCachesByFileAndSize) {
  Fonts f;
  auto file = f.fontFile("DejaVu Sans");
  TTF_Font* a = f.open(file, 20);
  ASSERT_NE(a, nullptr);
  // Sizes 20 and 20.2 share one cache entry, so the same pointer comes back.
  EXPECT_EQ(f.open(file, 20.2), a);
  EXPECT_NE(f.open(file, 30), a);
  EXPECT_EQ(f.open("/nonexistent.ttf", 20), nullptr);
}

// Fonts read ahead on a thread answer as fonts read when first asked; a cache read ahead and
// never asked, or asked before the reading is done, is freed whole.
TEST(FontsTest, ReadAheadAnswersAsReadOnDemand) {
  Fonts onDemand;
  Fonts ahead;
  ahead.prefetch();
  // A second prefetch while the first may still be running must do no harm.
  ahead.prefetch();
  // Starting the read does not count as listed; the next question takes in the result.
  EXPECT_FALSE(ahead.listed());
  EXPECT_EQ(ahead.names(), onDemand.names());
  EXPECT_EQ(ahead.systemFont(), onDemand.systemFont());
  for (const char* name : {"DejaVu Sans", "Roboto-Regular", "No Such Font"})
    EXPECT_EQ(ahead.fontFile(name), onDemand.fontFile(name)) << name;
  ahead.prefetch();  // after reading: nothing more to do
  EXPECT_TRUE(ahead.listed());
  Fonts neverAsked;
  // This cache is destroyed at the end of the test, perhaps with its reading still under way.
  neverAsked.prefetch();
}

TEST(TextTest, MeasuredWhenFirstAskedNotWhenMade) {
  VirtualClock clock;
  Log log;
  Stage stage(clock, log);
  auto t = stage.newText("Hello", "DejaVu Sans", 20);
  t->setText("Hello, world");
  t->setFontSize(40);
  EXPECT_FALSE(stage.fonts().listed());  // making and changing texts reads no fonts
  const double wide = t->width();
  EXPECT_TRUE(stage.fonts().listed());
  EXPECT_EQ(std::filesystem::path(t->fontFile()).filename(), "DejaVuSans.ttf");
  // A change after measuring is measured again.
  t->setText("Hello");
  // The size is still 40 here, so the shorter string alone makes the text narrower.
  EXPECT_LT(t->width(), wide);
  t->setFontSize(20);
  EXPECT_LT(t->height(), 40);
}

// A font chosen "installed or the system font" is decided when first needed, and answers as
// the installed list does: an installed name stands, any other becomes the system font's.
TEST(TextTest, AFontChoiceIsDecidedWhenFirstNeeded) {
  VirtualClock clock;
  Log log;
  Stage stage(clock, log);
  auto missing = stage.newText("Trending Games", FontChoice::installedOr("SFUIText-Light"), 36);
  auto installed = stage.newText("By me", FontChoice::installedOr("DejaVu Sans"), 24);
  auto plain = stage.newText("Cancel", "SFUIText-Semibold", 40);
  missing->setText("Trending");
  EXPECT_FALSE(stage.fonts().listed());  // made and changed without the list
  EXPECT_EQ(missing->font(), stage.fonts().systemFont());
  EXPECT_TRUE(stage.fonts().listed());
  EXPECT_EQ(installed->font(), "DejaVu Sans");
  EXPECT_EQ(plain->font(), "SFUIText-Semibold");  // a plain name stands as given
  // Measured with the file the decided name gives, as the plain system font is.
  auto system = stage.newText("Trending", stage.fonts().systemFont(), 36);
  EXPECT_EQ(missing->fontFile(), system->fontFile());
  EXPECT_EQ(missing->width(), system->width());
  // Measuring decides it too, and a font set later replaces the choice.
  auto measured = stage.newText("x", FontChoice::installedOr("No Such Font"), 20);
  EXPECT_GT(measured->width(), 0);
  EXPECT_EQ(measured->font(), stage.fonts().systemFont());
  auto reset = stage.newText("x", FontChoice::installedOr("No Such Font"), 20);
  reset->setFont("No Such Font");
  EXPECT_EQ(reset->font(), "No Such Font");
}

TEST(TextTest, MeasuredWithTheFontAndWrapped) {
  VirtualClock clock;
  Log log;
  Stage stage(clock, log);
  auto t = stage.newText("Please put your device to portrait mode", "Roboto-Regular", 30);
  // The ranges are loose because Roboto may be replaced by the system font, whose letters have
  // other widths.
  EXPECT_GT(t->width(), 300);
  EXPECT_LT(t->width(), 800);
  EXPECT_GT(t->height(), 30);
  EXPECT_LT(t->height(), 50);
  const double oneLine = t->height();
  EXPECT_EQ(t->lines().size(), 1u);

  auto w = stage.newText("Please put your device to portrait mode", "Roboto-Regular", 30, 200, 0);
  // With a wrap width of 200 the text reports that width, not the width of its longest line. The
  // height argument of 0 leaves the height to follow from the number of lines.
  EXPECT_EQ(w->width(), 200);
  EXPECT_GE(w->lines().size(), 3u);
  EXPECT_NEAR(w->height(), oneLine * w->lines().size(), 1e-9);

  auto shorter = stage.newText("Pl", "Roboto-Regular", 30);
  EXPECT_LT(shorter->width(), t->width());
  shorter->setText("Please put your device to portrait mode");
  EXPECT_EQ(shorter->width(), t->width());

  // Line breaks in the string split it even without a wrap width, and the unknown font name shows
  // that text uses the same fallback as Fonts.
  auto lines = stage.newText("a\nb\nc", "SFUIText-Light", 20);
  EXPECT_EQ(lines->lines().size(), 3u);
  EXPECT_EQ(lines->fontFile(), stage.fonts().fontFile(stage.fonts().systemFont()));
}

}  // namespace
}  // namespace vs
