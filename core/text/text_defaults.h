#pragma once
// The English defaults of the text table, one slot per entry number; nullptr marks a reserved
// slot (shown as a single blank). Generated from the windows' captions and messages.
namespace cartavo::text {
extern const char* const kEnglishDefaults[2500];
}
