// Who may report a fault. The first fault of the run is reported; the
// process ends after it, so there is never a second report. A fault raised
// while the report is under way gets one of two answers:
//   - on the faulting thread or on the thread that shows the box, the report
//     itself has failed: the fault passes on to the system, which ends the
//     process in its own way (calling the reporter again could only fail
//     again, or wait for itself);
//   - on any other thread, that thread waits: the report under way finishes,
//     and the process ends with it.
// Threads are named by their system ids, which are never 0.
#pragma once

#include <atomic>
#include <cstdint>

namespace chengyu {

class ReportingTurn {
 public:
  enum class Answer { Report, PassOn, Wait };

  // Called by each hook when a fault reaches it, on the faulting thread.
  Answer take(std::uint32_t thread) {
    std::uint32_t reporter = 0;
    if (reporter_.compare_exchange_strong(reporter, thread)) return Answer::Report;
    return thread == reporter || thread == boxThread_.load() ? Answer::PassOn : Answer::Wait;
  }

  // Called by the thread that shows the box, before anything else.
  void setBoxThread(std::uint32_t thread) { boxThread_.store(thread); }

 private:
  std::atomic<std::uint32_t> reporter_{0};
  std::atomic<std::uint32_t> boxThread_{0};
};

}  // namespace chengyu
