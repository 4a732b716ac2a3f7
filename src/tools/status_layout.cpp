/*
 * Works out the pixel columns of the status bar's parts from widths alone, without touching a
 * window.
 */
#include "tools/status_layout.h"

#include <algorithm>
#include <numeric>

namespace kvrtc::tools {

StatusLayout LayOutStatusBar(int clientWidth, int minimumMainWidth, std::span<const int> fieldWidths) {
    const int total = std::accumulate(fieldWidths.begin(), fieldWidths.end(), 0);
    StatusLayout layout;
    layout.fields.resize(fieldWidths.size());
    if (clientWidth - total - 2 >= minimumMainWidth) {
        int end = clientWidth - 2;
        for (size_t k = 0; k < fieldWidths.size(); ++k) {
            // Client 300, minimum 100, widths 50 and 40: the fields get 250-298 and 210-248, the
            // main area 2-207.
            layout.fields[k] = {end - fieldWidths[k] + 2, end};
            end -= fieldWidths[k];
        }
        layout.main = {2, clientWidth - total - 3};
        return layout;
    }
    int begin = minimumMainWidth + 2;
    for (size_t k = fieldWidths.size(); k-- > 0;) {
        // With a client of 180 the second field gets 102-140 and the first 142-190, past the edge.
        layout.fields[k] = {begin, begin + fieldWidths[k] - 2};
        begin += fieldWidths[k];
    }
    layout.main = {2, minimumMainWidth + 1};
    return layout;
}

int StatusMainTextRight(int clientWidth, int minimumMainWidth, int fieldWidthTotal) {
    return std::max(clientWidth - fieldWidthTotal, minimumMainWidth) - 3;
}

}  // namespace kvrtc::tools
