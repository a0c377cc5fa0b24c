#pragma once
// The calling thread's CPU time, for the benchmark: unlike wall time it leaves out the
// time the thread waits while other programs run, so a busy machine does not make a block
// look slow. Where the system has no fine thread clock (Windows counts in 15.6 ms ticks)
// it is the steady wall clock instead; threadClockIsCpu() says which.

namespace tarvohost {

// Seconds from an arbitrary start. Any thread.
double threadClockSeconds();
bool threadClockIsCpu();
// What one reading of the clock adds to an interval it measures, in seconds: the least
// difference of back-to-back readings, measured once. Reading the thread CPU clock is a
// system call of about a microsecond, which at 64-frame blocks would otherwise count as
// several percent of a plug-in's time. Any thread.
double threadClockOverhead();

}  // namespace tarvohost
