#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// A picture element: holds the decoded picture that a view shows. C++ code
// (rows, footers) sets the picture; the QML view shows it with
//
//     Image { source: element.source; cache: false }
//
// (the "quibpicture" image provider serves it). The source changes with each
// new picture and is empty while there is none.
class PictureElement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Picture elements are made by C++ code")
    Q_PROPERTY(QUrl source READ Source NOTIFY ImageChanged)
    Q_PROPERTY(bool hasImage READ HasImage NOTIFY ImageChanged)
    Q_PROPERTY(QSize imageSize READ ImageSize NOTIFY ImageChanged)
public:
    explicit PictureElement(QObject* parent = nullptr);
    ~PictureElement() override;

    void SetImage(const QImage& image);
    // Releases the picture (rows that become inactive).
    void Clear();
    const QImage& Image() const { return _image; }
    bool HasImage() const { return !_image.isNull(); }
    QSize ImageSize() const { return _image.size(); }
    QUrl Source() const;
    // Pictures set so far (tests, diagnostics).
    int Generation() const { return _generation; }

    // For pictures decoded elsewhere: a load started now is still wanted
    // when it ends if no other picture, Clear() or load came meanwhile.
    quint64 BeginLoad() { return ++_loadTicket; }
    bool IsCurrentLoad(quint64 ticket) const { return ticket == _loadTicket; }

Q_SIGNALS:
    void ImageChanged();

private:
    quint64 _id;
    int _generation = 0;
    quint64 _loadTicket = 0;
    QImage _image;
};

}  // namespace com::fendo::quib::tv
