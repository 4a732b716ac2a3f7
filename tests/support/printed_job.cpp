#include "support/printed_job.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "support/test_output.h"

namespace kvrtc::test {

PrintedJob::PrintedJob(std::string name) : name_(std::move(name)) { DeleteFileA(DefaultPrinterPort); }

std::string PrintedJob::Path() const { return OutputPath(name_ + ".ps"); }

int PrintedJob::Pages() {
    std::ifstream in(DefaultPrinterPort, std::ios::binary);
    if (!in) return 0;
    std::stringstream bytes;
    bytes << in.rdbuf();
    in.close();
    const std::string text = bytes.str();
    std::ofstream(Path(), std::ios::binary) << text;
    DeleteFileA(DefaultPrinterPort);
    int pages = 0;
    for (size_t at = text.find("%%Page: "); at != std::string::npos; at = text.find("%%Page: ", at + 1))
        ++pages;
    return pages;
}

int PrintedJob::Collect(const std::string& expected) {
    const int pages = Pages();
    if (pages > 0) std::ofstream(OutputPath(name_ + ".expect")) << expected;
    return pages;
}

}  // namespace kvrtc::test
