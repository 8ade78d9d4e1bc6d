// The libFuzzer entry: every input goes through FuzzPictureBytes, and a broken promise stops
// the run the way a crash does, so that libFuzzer keeps the input.
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "PictureFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's picture plugins are found through the application object.
    static std::unique_ptr<QCoreApplication> application =
        std::make_unique<QCoreApplication>(*argc, *argv);
    // The decoders' warnings about each broken input would bury libFuzzer's own reports.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TFuzzOutcome outcome = FuzzPictureBytes(data, size);
    if (!outcome.broken.empty()) {
        std::fprintf(stderr, "picture fuzzer: %s\n", outcome.broken.c_str());
        std::abort();
    }
    return 0;
}
