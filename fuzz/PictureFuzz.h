#pragma once
// One step of the picture fuzzer, shared by the fuzz target and by the test that replays the
// corpus: bytes from anywhere are written to a file, read as a picture with its planes and, when
// the reader takes them, carved a few seams each way by the program's carver and by the plain
// reference. The planes must fit the picture, leave its bitmap as it is read without them, and
// come back the same from a PNG that the writer makes of them.
//
// The first byte picks the file's extension, since the reader trusts an extension first and
// the content second, and whether the file is also read as a mask, as seamcarve reads one
// (--protect or --remove): any file may be given as a mask. The rest is the file. A refusal with Exception is a good outcome. Any
// other exception, a crash, or a broken promise (reported in the result) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

// The reader is given a limit of FuzzReadPixels, as on a machine with little memory: larger
// pictures would only make each step slower, and are refused by the same checks. Pictures of
// more than FuzzCarvePixels are read but not carved; that is still large enough for every
// block size of the carver's vector loops.
constexpr int64_t FuzzReadPixels = int64_t(1) << 22;
constexpr int64_t FuzzCarvePixels = int64_t(1) << 16;

// The extension that a first byte stands for, and the first byte for an extension (read as a
// picture alone).
std::string FuzzExtension(uint8_t selector);
uint8_t FuzzExtensionCount();
uint8_t FuzzSelector(const std::string& extension);

// What a first byte makes of the file besides a picture: nothing (every byte below
// FuzzExtensionCount, as the seeds of pictures alone have), a protect mask over the picture it holds, or a remove mask.
enum class TFuzzMaskUse { None, Protect, Remove };
TFuzzMaskUse FuzzMaskUse(uint8_t selector);

struct TFuzzOutcome {
    enum { Refused, Skipped, Carved } road = Refused;   // Skipped: too large to carve quickly
    std::string broken;                                  // empty while every promise held
};

// Runs one step.
TFuzzOutcome FuzzPictureBytes(const uint8_t* data, size_t size);
