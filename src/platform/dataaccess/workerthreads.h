#pragma once

// How many threads a job of the program shares its work among: the value of
// the environment variable named (1 or more, at most MostWorkerThreads), else
// as many as the cores available (taskset and the like included), at most
// MostWorkerThreads.
inline constexpr int MostWorkerThreads = 8;
int workerThreads(const char* variable);
