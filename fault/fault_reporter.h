// The fault reporter: an unexpected runtime error ends the process with exit
// code -1, without the exit routine and without saving.
//
// Installed at process start, before any window exists. This build routes
// every fault (an unhandled structured exception, an uncaught C++ exception,
// an allocation failure) to a quiet end with exit code -1; the message box
// that tells the user what to pass on to support is still to come.
#pragma once

namespace chengyu {

void installFaultReporter();

}  // namespace chengyu
