// Tarvo_c: the factory MIDI controller map. Every resume rebuilds it and takes it as the
// factory snapshot ("Rest.Fact"); the assignments stored in the registry then replace it.

#include "engine/product/Tarvo.h"

namespace {
// Controller -> host-parameter record, on MIDI channel 1, instrument 0, group 0, in this
// order (each takes the next free slot).
constexpr int32_t kFactoryMap[][2] = {
    {12, 48},  {13, 63},  {14, 59},  {15, 55},  {20, 0},   {21, 4},   {22, 2},   {23, 6},
    {24, 8},   {26, 1},   {27, 5},   {28, 3},   {29, 7},   {30, 9},   {31, 15},  {69, 61},
    {70, 60},  {71, 62},  {72, 54},  {73, 14},  {74, 13},  {75, 17},  {76, 19},  {77, 21},
    {78, 23},  {79, 25},  {80, 11},  {81, 12},  {82, 56},  {83, 10},  {84, 50},  {85, 51},
    {86, 52},  {88, 16},  {89, 18},  {90, 20},  {102, 22}, {103, 24}, {104, 49}, {105, 26},
    {106, 29}, {107, 32}, {108, 38}, {110, 27}, {111, 30}, {112, 33}, {113, 39}, {115, 31},
    {116, 40}, {117, 64}, {118, 65}, {119, 66}, {25, 41},  {87, 42},  {109, 43},
};
static_assert(sizeof(kFactoryMap) / sizeof(kFactoryMap[0]) == 55, "55 factory assignments");
constexpr int32_t kFactoryChannel = 0;
constexpr int32_t kFactoryInstrument = 0;
constexpr int32_t kFactoryGroup = 0;
}  // namespace

// GUI thread (resume).
void Tarvo_c::setupControllerDefaults() {
    ecs.clearAll();
    for (const auto& m : kFactoryMap) {
        ecs.storeAssignment(kFactoryChannel, m[0], kFactoryInstrument, m[1], false, kFactoryGroup);
    }
    ecs.snapshotFactory();
}
