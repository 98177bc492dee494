#pragma once
// Large pages for the heap.
//
// A large project is millions of small objects (a menu of 10,000 items holds about
// five million property objects). With 4 KiB pages the first touch of every page
// costs a page fault, and those faults were most of the time of opening such a
// project. glibc backs its heap with transparent huge pages when the tunable
// "glibc.malloc.hugetlb=1" is set, but reads tunables only when a program starts,
// so the program starts itself again once with the tunable added:
//
//   int main(int argc, char* argv[])
//   {
//       KsRestartWithLargeHeapPages(argv); // first thing: nothing is lost by the restart
//       ...
//
// Returns at once when the tunable is set already (the restarted program, or a
// person who set it), and also when the restart fails: the program then runs with
// ordinary pages. Other tunables in GLIBC_TUNABLES are kept.
void KsRestartWithLargeHeapPages(char* argv[]);
