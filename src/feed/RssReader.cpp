/*
 * Walks the document once as a stream and keeps the names of the open elements in a list. When
 * that list equals the wanted path, text is collected until the same element closes. The nodes are
 * meant for use only when `ok` is true.
 */
#include "feed/RssReader.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace com::fendo::quib::tv {

RssReader::Result RssReader::Select(const QByteArray& document, const QString& path, const Limits& limits) {
    Result result;
    if (document.size() > limits.maxBytes) {
        result.error =
            QStringLiteral("document of %1 bytes is over the limit of %2").arg(document.size()).arg(limits.maxBytes);
        return result;
    }
    if (document.trimmed().isEmpty()) {
        result.error = QStringLiteral("empty document");
        return result;
    }
    // Empty parts are skipped, so "/rss/channel/item" works like "rss/channel/item". An empty path
    // matches no element and gives an empty but successful result.
    const QStringList want = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QXmlStreamReader xml(document);
    QStringList at;     // element names from the root down
    int selected = -1;  // depth of the node being collected, -1 when none
    bool keep = false;  // the node being collected is kept (not past the cap)
    Node node;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::DTD:
                result.error = QStringLiteral("document type declarations are refused");
                return result;
            case QXmlStreamReader::EntityReference:
                result.error = QStringLiteral("entity reference &%1; is refused").arg(xml.name());
                return result;
            case QXmlStreamReader::StartElement:
                // The qualified name keeps its prefix, so "media:title" does not match a path part
                // "title".
                at.push_back(xml.qualifiedName().toString());
                if (selected < 0 && at == want) {
                    selected = static_cast<int>(at.size());
                    // With a cap of 200, the 201st match is counted as dropped, but its depth is
                    // still tracked so that its end tag is recognised.
                    keep = static_cast<int>(result.nodes.size()) < limits.maxNodes;
                    if (!keep) ++result.dropped;
                    node = Node();
                }
                break;
            case QXmlStreamReader::Characters:
                if (selected >= 0 && keep && !node.overlong) {
                    const QStringView text = xml.text();
                    // With a limit of 2048 and 2040 characters held, a piece of 20 adds 8 and
                    // marks the node overlong. Filling the limit exactly does not mark it.
                    const qsizetype room = limits.maxTextLength - node.text.size();
                    if (text.size() > room) {
                        node.text += text.left(room);
                        node.overlong = true;
                    } else {
                        node.text += text;
                    }
                }
                break;
            case QXmlStreamReader::EndElement:
                // Tested before the pop, while the closing element is still in the list. For
                // rss/channel/item the depth is 3: a closing `title` inside it is at 4 and
                // collecting goes on.
                if (selected >= 0 && static_cast<int>(at.size()) == selected) {
                    if (keep) result.nodes.push_back(std::move(node));
                    selected = -1;
                }
                if (!at.isEmpty()) at.pop_back();
                break;
            default:
                break;
        }
    }
    // A parse error also ends the loop. Nodes read before it are discarded, so a truncated
    // document gives no partial list.
    if (xml.hasError()) {
        result.nodes.clear();
        result.dropped = 0;
        result.error =
            QStringLiteral("not a readable XML document (line %1: %2)").arg(xml.lineNumber()).arg(xml.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace com::fendo::quib::tv
