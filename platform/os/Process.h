#pragma once
// Starting other programs. A program always receives its arguments as a vector, exactly as given:
// nothing goes through a shell, so blanks, quotes, ";" or "$(...)" in an argument stay part of it.
#include "platform/os/SysUtils.h"

#include <cstdint>
#include <vector>

// Starts Program detached from this process, in WorkingDir (the current folder when empty).
// Answers whether it started; Pid (when given) receives the new process's id, 0 when it did not start.
bool StartProcess(const String& Program, const std::vector<String>& Args, const String& WorkingDir = String(),
                  std::int64_t* Pid = nullptr);

// The full path of an executable program: Name itself when it holds a folder and is executable,
// else the first match in the search path; empty when there is none.
String FindProgramInPath(const String& Name);
