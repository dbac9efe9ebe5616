// The numbers that the process state, the settings file and the recent lists
// share; plain, so that the text logic of every folder can take them.
#pragma once
#include <cstdint>

constexpr uint32_t DEFAULT_OPTIONS = 0x399;      // the option word of a first start
constexpr int32_t DEFAULT_ALIGN_WIDTH = 80;      // characters of a re-flowed line
constexpr int32_t DEFAULT_TAB_INTERVAL = 480;    // twips between tab stops (a third of an inch)
constexpr int RECENT_SLOTS = 10;                 // entries of each recent list
