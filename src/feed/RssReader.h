#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace com::fendo::quib::tv {

// Reads an RSS document from outside input and selects the nodes at a child
// path ("rss/channel/item": every `item` of every `channel` of the root
// `rss`), in document order, with each node's whole text content (all its
// descendant text and CDATA, concatenated).
//
// The reader is strict about what it accepts: a document type declaration
// is refused outright (so no entity is ever declared, expanded or fetched
// from a file or the network), and so is any entity reference other than the
// five predefined ones and character references. The document, the number
// of selected nodes and each node's text are capped.
class RssReader {
public:
    struct Limits {
        qint64 maxBytes = 1024 * 1024;
        int maxNodes = 200;        // later nodes are left out (counted in `dropped`)
        int maxTextLength = 2048;  // characters; a longer text is cut here (`overlong` set)
    };
    struct Node {
        QString text;
        bool overlong = false;
    };
    struct Result {
        bool ok = false;
        QString error;  // why the document was refused (ok false)
        std::vector<Node> nodes;
        int dropped = 0;  // nodes past Limits::maxNodes
    };

    static Result Select(const QByteArray& document, const QString& path, const Limits& limits);
};

}  // namespace com::fendo::quib::tv
