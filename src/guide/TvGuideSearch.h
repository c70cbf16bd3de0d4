#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "storage/ChannelModel.h"
#include "storage/EpgModel.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class TvGuidePanel;

// Programme search in the guide: a text field over the guide whose words
// find programmes by title in the whole stored guide (those not over yet,
// by time), listed with their channel and time. OK on a result shows that
// programme in the grid: its channel selected, the window at its time.
// Back closes the search.
//
// As a model it lists the results: title, channel ("5  Channel name"),
// time ("Mon 24.12  20:15 - 21:00").
class TvGuideSearch : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString query READ Query NOTIFY resultsChanged)
    Q_PROPERTY(QAbstractListModel* results READ ResultsObject CONSTANT)
    Q_PROPERTY(int resultCount READ ResultCount NOTIFY resultsChanged)
    // Words typed but nothing found.
    Q_PROPERTY(bool nothingFound READ IsNothingFound NOTIFY resultsChanged)

public:
    static constexpr const char* FIELD = "guideSearchField";
    // Fewer characters find nothing yet.
    static constexpr int MIN_QUERY_LENGTH = 2;
    static constexpr int MAX_RESULTS = 50;

    struct Result {
        EpgModel programme;
        ChannelModel channel;
    };

    explicit TvGuideSearch(TvGuidePanel* guide);

    Q_INVOKABLE void SetQuery(const QString& text);
    Q_INVOKABLE void OnResultClick(int index);
    QString Query() const { return _query; }
    const std::vector<Result>& Results() const { return _results; }
    int ResultCount() const { return static_cast<int>(_results.size()); }
    bool IsNothingFound() const;

Q_SIGNALS:
    void resultsChanged();

protected:
    void OnEnable() override;

private:
    class ResultList;
    QAbstractListModel* ResultsObject() const;

    QPointer<TvGuidePanel> _guide;
    ResultList* _list;
    QString _query;
    std::vector<Result> _results;
};

}  // namespace com::fendo::quib::tv
