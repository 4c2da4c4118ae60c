// How a program started suspended learns that it must wait: the starter
// passes the reading end of a pipe under a fixed descriptor and names it in
// the environment; one byte means go on, the end of the pipe means the
// starter is gone.
#pragma once

namespace qvwin {
const int kResumeDescriptor = 100;
const char kResumeVariable[] = "QVWIN_RESUME_FD";
}  // namespace qvwin
