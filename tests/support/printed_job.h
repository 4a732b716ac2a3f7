// What a print job on the test bed's default printer left in the printer's port file:
// the job is moved into the test output folder under a name of the test's, where the test
// script reads its text back, and its pages are counted.
//
//     PrintedJob job("print\\two-pages");
//     editor.Send(VXM_PRINTCMD, PRN_DOCUMENT);
//     CHECK(job.Collect("text on the first page") == 2);
#pragma once

#include <string>

namespace kvrtc::test {

// The port file of the 600 dpi default printer, as the spooler writes it.
inline constexpr char DefaultPrinterPort[] = "C:\\kv600.ps";

class PrintedJob {
public:
    // Clears the port file, so that only this job's output is collected.
    explicit PrintedJob(std::string name);

    // Moves the job to `name`.ps beside `name`.expect holding `expected`, which the script
    // then finds in the job's text; answers the number of pages, 0 without a job.
    int Collect(const std::string& expected);
    // The same without expected text: nothing printed is expected to be read back.
    int Pages();

    std::string Path() const;  // of the collected .ps

private:
    std::string name_;
};

}  // namespace kvrtc::test
