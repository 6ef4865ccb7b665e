// The peer of the start-up figures: a process that does nothing, started with
// the shared libraries the trelvox executable loads, so that what trelvox
// adds to a bare process start shows as the ratio of the two.
int main() { return 0; }
