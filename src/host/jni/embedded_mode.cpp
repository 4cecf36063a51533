// The JNI library runs inside the Java host: its own copy of the mode constants, embedded.
#undef HOLDEM_STANDALONE
#define HOLDEM_STANDALONE 0
#include "host/parameters.cpp"
