/*
 * Shows mail, share and store popups on a stage with a virtual clock and follows each from its
 * request to its answer. A test shows a popup, reads what was recorded in calls() and on the open
 * sheet, answers it by a tap or by answerSheet(), then checks the events that reached the listener
 * and the URLs that were opened. The fixture attaches the popups to the stage's native layer
 * before each test, which is where the sheets are drawn and tapped. Others check how links are
 * escaped, filtered by scheme and held back while an earlier one is being opened.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/dialogs/Popups.h"
#include "platform/display/Stage.h"
#include "platform/input/Input.h"

namespace vs {
namespace {

// The order of the members matters: they are built from top to bottom, and the stage takes the
// clock and the log, the input the stage and the clock.
struct PopupsTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log, 640, 960};
  Input input{stage, clock};
  Popups popups{log};
  std::vector<PopupEvent> events;

  void SetUp() override {
    popups.attachLayer(
        stage.nativeLayer(),
        [] {
          return std::pair<double, double>{640, 960};
        },
        stage.sharedFonts());
  }
  // The listener holds the fixture by pointer and appends to events, so one list shows the answers
  // of several popups in the order they came.
  PopupListener record() {
    return [this](const PopupEvent& e) { events.push_back(e); };
  }
  // The centre of the sheet's text showing exactly label, as a finger would find it.
  std::optional<Point> textAt(const std::string& label) {
    if (stage.nativeLayer()->numChildren() == 0) return std::nullopt;
    // The cast is not checked, so the layer's first child must be a group. Only its direct
    // children are searched; a text nested deeper is not found.
    auto view = std::static_pointer_cast<Group>(stage.nativeLayer()->child(0));
    for (const auto& c : view->children())
      if (auto t = std::dynamic_pointer_cast<Text>(c); t && t->text() == label) {
        Bounds b = t->contentBounds();
        return Point{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
      }
    return std::nullopt;
  }
  // Both phases use the same touch id and the same point, so they make up one tap without
  // movement.
  void tap(Point p) {
    input.touch("began", 1, p.x, p.y);
    input.touch("ended", 1, p.x, p.y);
  }
};

TEST_F(PopupsTest, MailIsRecordedDrawnAndSentAsMailtoOnlyWhenAvailable) {
  MailMessage mail{{"contact@example.org"},
                   "Attention! Space Run is abusing!",
                   "This game is abusing because ..."};
  ASSERT_TRUE(popups.showMail(mail, record()));
  ASSERT_EQ(popups.calls().size(), 1u);
  const PopupCall& c = popups.calls()[0];
  EXPECT_EQ(c.name, "mail");
  EXPECT_EQ(c.lists.at("to"), (std::vector<std::string>{"contact@example.org"}));
  EXPECT_EQ(c.options.at("subject"), "Attention! Space Run is abusing!");
  EXPECT_EQ(c.options.at("body"), "This game is abusing because ...");
  ASSERT_NE(popups.openSheet(), nullptr);
  EXPECT_EQ(popups.sheetButtons(), (std::vector<std::string>{"Cancel", "Send"}));
  EXPECT_TRUE(textAt("Subject: Attention! Space Run is abusing!"));

  // Sending by a tap on the sheet's button hands the mail over as one escaped mailto: URL.
  auto send = textAt("Send");
  ASSERT_TRUE(send);
  tap(*send);
  EXPECT_EQ(popups.openSheet(), nullptr);
  // Answering takes the sheet off the layer as well as clearing openSheet().
  EXPECT_EQ(stage.nativeLayer()->numChildren(), 0u);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "mail");
  EXPECT_EQ(events[0].action, "sent");
  ASSERT_EQ(popups.openedUrls().size(), 1u);
  // Each reserved character is escaped by its byte: "@" gives %40, "!" gives %21 and a space gives
  // %20, not "+". The dots stay as they are.
  EXPECT_EQ(popups.openedUrls()[0],
            "mailto:contact%40example.org?subject=Attention%21%20Space%20Run%20is%20abusing%21"
            "&body=This%20game%20is%20abusing%20because%20...");

  // Without a mail account nothing is recorded or drawn.
  popups.setAvailable("mail", false);
  // With mail switched off the request returns false before it leaves a trace, so calls() still
  // holds just the one from above.
  EXPECT_FALSE(popups.canShowPopup("mail"));
  EXPECT_FALSE(popups.showMail(mail));
  EXPECT_EQ(popups.calls().size(), 1u);
  EXPECT_EQ(popups.openSheet(), nullptr);
}

TEST_F(PopupsTest, MailtoKeepsHeadersFromBeingInjected) {
  // A subject with "&" or a newline must not start a field of its own.
  MailMessage mail{{"a@b.org", "c@d.org"}, "x&cc=evil@e.org", "line1\nline2"};
  // Each address is escaped by itself, and the comma that parts the two stays plain. In the
  // subject "&" becomes %26 and "=" becomes %3D; the newline in the body becomes %0A.
  EXPECT_EQ(Popups::mailtoUrl(mail),
            "mailto:a%40b.org,c%40d.org?subject=x%26cc%3Devil%40e.org&body=line1%0Aline2");
  // An empty subject and body are left out altogether, and the "?" with them.
  EXPECT_EQ(Popups::mailtoUrl(MailMessage{{"a@b.org"}, "", ""}), "mailto:a%40b.org");
}

TEST_F(PopupsTest, SharePopupsRecordTheirItemsInOrderAndAnswerTheirListener) {
  SocialShare social;
  social.message = "Download Vorstel Simulator for FREE and play trending games within the app!";
  social.images = {"/tmp/x/icon.png"};
  social.urls = {"https://example.org/app"};
  social.listener = record();
  ASSERT_TRUE(popups.showSocial(social));
  // The test names no service, so this is the default.
  EXPECT_EQ(popups.calls().back().options.at("service"), "share");
  EXPECT_EQ(popups.calls().back().lists.at("image"), (std::vector<std::string>{"/tmp/x/icon.png"}));
  EXPECT_TRUE(popups.answerSheet("Cancel"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "social");
  EXPECT_EQ(events[0].action, "cancelled");

  ActivityShare activity{{{ActivityItem::Kind::Image, "/tmp/x/icon.png"},
                          {ActivityItem::Kind::Text, "hello"},
                          {ActivityItem::Kind::Url, "https://example.org/app"}},
                         record()};
  ASSERT_TRUE(popups.showActivity(activity));
  // The items are flattened to one text each, the kind before the colon; a text item is marked
  // "string".
  EXPECT_EQ(popups.calls().back().lists.at("items"),
            (std::vector<std::string>{"image:/tmp/x/icon.png", "string:hello",
                                      "url:https://example.org/app"}));
  // An unknown button is refused and leaves the sheet open, which is why "Share" can still answer
  // it next.
  EXPECT_FALSE(popups.answerSheet("Send"));  // not one of its buttons
  EXPECT_TRUE(popups.answerSheet("Share"));
  EXPECT_EQ(events.back().action, "sent");
  EXPECT_EQ(events.back().type, "activity");
  EXPECT_TRUE(popups.openedUrls().empty());

  popups.setAvailable("social", false);
  EXPECT_FALSE(popups.showSocial(social));
  // The social and the activity popup make two; the refused one adds nothing.
  EXPECT_EQ(popups.calls().size(), 2u);
}

TEST_F(PopupsTest, ANewPopupReplacesTheOpenSheet) {
  ASSERT_TRUE(popups.showMail(MailMessage{{"a@b.org"}, "one", ""}, record()));
  ASSERT_TRUE(popups.showAppStore(AppStorePage{"com.x.game", "com.x.game", {"google"}, ""}));
  // The replaced mail gets its answer, "cancelled", so its listener is not left waiting. The store
  // page has no listener and adds no event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].action, "cancelled");
  EXPECT_EQ(popups.openSheet()->name, "appStore");
  EXPECT_EQ(popups.openSheet()->options.at("iOSAppId"), "com.x.game");
  EXPECT_EQ(popups.openSheet()->options.at("supportedAndroidStores"), "google");
  EXPECT_EQ(stage.nativeLayer()->numChildren(), 1u);
  EXPECT_TRUE(popups.answerSheet("Done"));
  EXPECT_EQ(stage.nativeLayer()->numChildren(), 0u);
  // The generic form still opens the store's web page and refuses other schemes.
  ASSERT_TRUE(popups.showPopup("appStore", {{"url", "https://example.org/page"}}));
  EXPECT_EQ(popups.openedUrls().back(), "https://example.org/page");
  EXPECT_FALSE(popups.openURL("file:///etc/passwd"));
}

TEST_F(PopupsTest, SchemesAreReadInAnyCaseAndTheStorePageGetsItsStoresAsAList) {
  struct Case {
    const char* url;
    bool opens;
  };
  // Only the scheme's letters are compared without regard to case, so "FILE:" is refused like
  // "file:". A text without a colon has no scheme and is refused too.
  const Case cases[] = {
      {"HTTPS://example.com/", true}, {"Http://example.com/a", true}, {"MailTo:a@b.org", true},
      {"FILE:///etc/passwd", false},  {"JavaScript:alert(1)", false}, {"https//no-colon", false},
  };
  for (const Case& c : cases) EXPECT_EQ(popups.openURL(c.url), c.opens) << c.url;
  ASSERT_TRUE(popups.showAppStore(AppStorePage{"com.x", "com.x", {"google", "amazon"}, ""}));
  // The stores are kept in two forms, as a list and, under the same key, as one option joined by
  // commas.
  EXPECT_EQ(popups.calls().back().lists.at("supportedAndroidStores"),
            (std::vector<std::string>{"google", "amazon"}));
  EXPECT_EQ(popups.calls().back().options.at("supportedAndroidStores"), "google,amazon");
}

// An opener whose process the test ends.
struct StandInOpener : UrlOpener {
  // The list belongs to the test and is held by reference, so it can be read there after the
  // opener has been handed over.
  explicit StandInOpener(std::vector<std::string>& started) : urls(started) {}
  bool start(const std::string& url) override {
    urls.push_back(url);
    // Stays set until the test clears it, as if the opened process were still running.
    busy = true;
    return true;
  }
  bool running() override { return busy; }
  std::vector<std::string>& urls;
  bool busy = false;
};

TEST_F(PopupsTest, AnOpenIsDroppedWhileTheLinkBeforeIsOpenedAndForASecondAfter) {
  std::vector<std::string> started;
  auto opener = std::make_unique<StandInOpener>(started);
  // Taken before the move: moving the unique_ptr leaves the object where it is, so the test can
  // still end the process through this reference.
  StandInOpener& o = *opener;
  popups.setOpener(std::move(opener));
  popups.setClock(&clock);
  log.setSink(nullptr);
  log.setCapture(true);
  EXPECT_TRUE(popups.openURL("https://example.org/1"));
  // A frame rule asking every frame: nothing more starts while the first has not returned.
  for (int i = 0; i < 120; ++i) {
    clock.advance(kFrameMs);
    EXPECT_FALSE(popups.openURL("https://example.org/2"));
  }
  std::size_t lines = 0;
  // Counts the lines that begin with this text, as find gives 0 there and the comparison adds 1.
  // The 120 refusals must leave one line, not 120.
  for (const auto& l : log.captured()) lines += l.find("A link is still being opened") == 0;
  EXPECT_EQ(lines, 1u);
  // It hands control back; a second after it was last seen running, links open again.
  o.busy = false;
  // The opener was last seen running at the final refused request of the loop. After 900 ms a link
  // is still dropped; 100 ms more completes the second. The refusal in between does not start the
  // wait anew, or the last link would fail.
  clock.advance(900);
  EXPECT_FALSE(popups.openURL("https://example.org/3"));
  clock.advance(100);
  EXPECT_TRUE(popups.openURL("https://example.org/4"));
  EXPECT_EQ(started, (std::vector<std::string>{"https://example.org/1", "https://example.org/4"}));
  // Dropped links do not appear among the opened ones.
  EXPECT_EQ(popups.openedUrls(), started);
}

TEST_F(PopupsTest, TheSheetSwallowsTouchesMeantForTheAppBelow) {
  int below = 0;
  auto r = stage.newRect(640, 960);
  // Centred at (320, 480), the rectangle covers the whole stage, so the tap at (320, 100) would
  // reach it if the sheet let it through.
  r->setPosition(320, 480);
  r->addTapListener([&](TapEvent&) {
    ++below;
    return true;
  });
  ASSERT_TRUE(popups.showMail(MailMessage{{"a@b.org"}, "s", "b"}));
  tap(Point{320, 100});
  EXPECT_EQ(below, 0);
  // That tap hits no button, so the sheet stays open.
  EXPECT_NE(popups.openSheet(), nullptr);
}

}  // namespace
}  // namespace vs
