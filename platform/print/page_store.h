#pragma once
#include "platform/print/print_document.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace tw::print {

// The pages of a recorded document, kept compactly. The page being drawn
// (the last) is held as operations; a page is packed when the next one
// begins: its lines, boxes and texts become bytes (texts without their
// laid-out glyphs, fonts as a small table, compressed), pictures and codes
// stay as they are. A packed page is unpacked when it is shown, printed or
// written, its texts laid out again the same way; the last page unpacked
// is remembered, so a preview repainting its page unpacks it once.
// Overlays (drawing over a finished page) are kept apart and never packed.
class PageStore {
public:
    int size() const { return int(pages_.size()); }
    bool empty() const { return pages_.empty(); }
    void clear();

    // Begins a page with the head's paper and margins (its operations are
    // not looked at); the page before it is packed when `packPrevious`.
    void begin(const PrintPage &head, bool packPrevious);
    // The page being drawn.
    PrintPage &last();
    const PrintPage &last() const;
    // Drops the page being drawn, the store's only page (a straight job
    // sent it).
    void dropLast();

    // Page `index` (0-based) with its operations and overlay. The reference
    // holds until the next call of page() or a change of the store.
    const PrintPage &page(int index) const;
    QSizeF pageSize(int index) const;
    // The overlay of page `index`, for drawing over it.
    std::vector<Op> &overlay(int index);

    // Every page unpacked, in a vector made again only after the document
    // changed (checks and small documents; a long document needs much
    // memory this way).
    const PrintPages &unpackedPages() const;

    // Bytes held by the packed pages (for figures).
    qint64 packedBytes() const;

private:
    struct Stored {
        PrintPage page;            // paper, margins and overlay; the operations while not packed
        QByteArray packed;         // the packed operations
        std::vector<Op> kept;      // pictures and codes of a packed page, in their order
        bool isPacked = false;
    };
    void pack(Stored &s);
    void changed() const;
    void forgetUnpacked() const;

    std::vector<Stored> pages_;
    mutable std::optional<int> unpackedIndex_;
    mutable PrintPage unpacked_;
    mutable PrintPages all_;
    mutable bool allValid_ = false;
};

// The operations of a page as bytes and back, texts laid out again on
// unpacking; pictures and codes go to `kept` and come back from it.
QByteArray packOps(const std::vector<Op> &ops, std::vector<Op> &kept);
std::vector<Op> unpackOps(const QByteArray &bytes, const std::vector<Op> &kept);

} // namespace tw::print
