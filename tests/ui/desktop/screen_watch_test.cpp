// ScreenWatch turns a burst of screen changes (a monitor plugged in changes its output, mode,
// position, primary and dots per inch at once) into one call once the monitors have settled, and
// a later burst into another. Driven by Qt's own screen signals on the offscreen platform.
#include "desktop/screen_watch.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "tests/ui/desktop/temp_user.h"

namespace pictaro {
namespace {

using uitest::EnsureApplication;
using uitest::RunEventsFor;
using uitest::RunEventsUntil;

// Every signal ScreenWatch follows, several times over, with no event processed in between.
void BurstOfScreenChanges() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  QScreen* screen = QGuiApplication::primaryScreen();
  for (int round = 0; round < 4; ++round) {
    emit screen->geometryChanged(QRect(0, 0, 1280 + round, 800));
    emit screen->logicalDotsPerInchChanged(96.0 + round);
    emit screen->physicalDotsPerInchChanged(100.0 + round);
    emit app->primaryScreenChanged(screen);
    emit app->screenRemoved(screen);
    emit app->screenAdded(screen);
  }
}

TEST(ScreenWatch, ABurstOfChangesSettlesIntoOneCallAndTheNextBurstIntoAnother) {
  EnsureApplication();
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  int settled = 0;
  ScreenWatch watch(nullptr, [&] { ++settled; });

  BurstOfScreenChanges();
  EXPECT_EQ(settled, 0) << "called before the monitors settled";
  ASSERT_TRUE(RunEventsUntil([&] { return settled > 0; }, 10000)) << "the burst was never settled";
  // The settle timer runs once per burst: nothing follows it.
  RunEventsFor(3 * ScreenWatch::kSettleMs);
  EXPECT_EQ(settled, 1);

  BurstOfScreenChanges();
  ASSERT_TRUE(RunEventsUntil([&] { return settled > 1; }, 10000)) << "the second burst was lost";
  RunEventsFor(3 * ScreenWatch::kSettleMs);
  EXPECT_EQ(settled, 2);
}

}  // namespace
}  // namespace pictaro
