// A document of equal lines, some of them outline headings, written as words, with a
// host that asks for a new page before the headings marked so. It tells where
// pagination and printing begin their pages.
//
//     OutlineDoc doc("p p p h1 p p");  // a heading of level 1 after three plain lines
//     doc.SetBody(4);                   // four lines to a page
//     CHECK(doc.Paginate() == std::vector<uint32_t>{0, 3});
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "support/painted_view.h"

namespace kvrtc::test {

class OutlineDoc {
public:
    // Words: "p" a plain line, "hN" a heading of level N, "lN" a line that sets the outline
    // level to N, "k" a line that ends the outline. "!" after a heading: the host asks for a
    // new page before it; "|" after any word: a hard page break follows the line; "^": the
    // line is in a font three times the size, taller than two lines; "~": the line is hidden.
    // Each line reads "line N", N counting from 0.
    explicit OutlineDoc(std::string_view words);

    // The page body, in lines.
    void SetBody(int lines);
    // The caret on a line, on the page that the hard breaks before it make.
    void PlaceCaret(uint32_t number);
    // Paginates the whole document; the numbers of the lines that begin pages.
    std::vector<uint32_t> Paginate();
    // The same, as the page flags tell it now.
    std::vector<uint32_t> PaginatedStarts();
    // Prints the document as the job `name`; the numbers of the lines that begin pages.
    std::vector<uint32_t> Print(const std::string& name);

    // The number of the line that holds `ref`; -1 for none of the document's.
    int64_t NumberOf(LineRef ref) const;
    size_t Lines() const { return lines_; }

    PaintedView view;

private:
    size_t lines_ = 0;
    uint32_t lastShown_ = 0;  // the last line that is not hidden
    std::unordered_set<uint32_t> newPageBefore_;
    std::vector<uint32_t> hardBreaks_;  // the lines followed by one
    bool printing_ = false;
    std::vector<uint32_t> printedStarts_;
};

}  // namespace kvrtc::test
