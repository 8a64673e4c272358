// End to end: Ctrl-D in the real pl44 dates a ZIP that Info-ZIP's zip made like its newest member,
// on disk (stat) and in its row.
#include "batch/batch_tmux.h"

namespace pl {
namespace {

using test::BatchInTmux;
using test::HaveTool;
using test::Output;
using namespace std::chrono_literals;

// 5 May 1991 10:20 and 9 August 1993 14:38:24 UTC.
constexpr time_t kOld = 673438800;
constexpr time_t kNewest = 744907104;

TEST_F(BatchInTmux, CtrlDDatesARealZipLikeItsNewestMember) {
  if (!HaveTool("zip")) GTEST_SKIP() << "zip is not installed";
  Write("OLD.TXT", "old\n", kOld);
  Write("NEW.TXT", "newest\n", kNewest);
  int status = -1;
  Output("cd '" + root_.string() + "' && TZ=UTC0 zip -q -X work/DATED.ZIP OLD.TXT NEW.TXT", &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(MTime("work/DATED.ZIP"), kNewest);

  Start();
  Keys({"C-d"});
  ASSERT_TRUE(Wait("Updated DATED.ZIP")) << screen_;
  ASSERT_TRUE(Wait(" Compressed File Date/Time Update ")) << screen_;
  Keys({"Enter"});
  ASSERT_TRUE(tmux_->WaitFor([](const std::string& s) { return s.find("Date/Time Update") == std::string::npos; },
                             10s, &screen_))
      << screen_;
  EXPECT_EQ(MTime("work/DATED.ZIP"), kNewest);
  EXPECT_NE(screen_.find("08-09-93"), std::string::npos) << screen_;
}

}  // namespace
}  // namespace pl
