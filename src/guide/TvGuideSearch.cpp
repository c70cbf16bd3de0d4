/*
 * Finds programmes of the stored guide by title and lists them for the view. SetQuery gathers the
 * hits with their channels in a fresh vector, puts it in place together with the query inside one
 * model reset, then signals. The list model keeps no copy: it reads the search's own results, so
 * these may change only within such a reset. Choosing a result closes the search first and then
 * has the guide show the programme.
 */
#include "guide/TvGuideSearch.h"

#include <QDateTime>
#include <QLocale>
#include <unordered_map>

#include "engine/FrameLoop.h"
#include "guide/TvGuidePanel.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/Localization.h"

namespace com::fendo::quib::tv {

// The results as a list model for the view.
class TvGuideSearch::ResultList : public QAbstractListModel {
public:
    enum Role { TitleRole = Qt::UserRole + 1, ChannelRole, TimeRole };

    explicit ResultList(TvGuideSearch* owner) : QAbstractListModel(owner), _owner(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The list is flat: a valid parent is one of the rows, and rows have no children.
        return parent.isValid() ? 0 : _owner->ResultCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Also turns away a row past the end, for example an index kept from a longer result list,
        // before it reaches the vector.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        const Result& r = _owner->Results()[static_cast<size_t>(index.row())];
        switch (role) {
            case Qt::DisplayRole:
            case TitleRole:
                return r.programme.Title;
            case ChannelRole:
                return QStringLiteral("%1  %2").arg(r.channel.Position).arg(r.channel.Name);
            case TimeRole: {
                const QDateTime begin = QDateTime::fromSecsSinceEpoch(r.programme.Begin, Qt::LocalTime);
                return QStringLiteral("%1  %2 - %3")
                    .arg(QLocale(Localization::Instance().CurrentLanguage())
                             .toString(begin, QStringLiteral("ddd dd.MM")),
                         DateUtils::GetLocalUnixHourMinute(r.programme.Begin),
                         DateUtils::GetLocalUnixHourMinute(r.programme.End));
            }
            default:
                return {};
        }
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{TitleRole, "title"}, {ChannelRole, "channel"}, {TimeRole, "time"}};
    }
    // Runs the change between the begin and end signals, so views drop their old rows before the
    // count differs.
    void Reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    TvGuideSearch* _owner;
};

TvGuideSearch::TvGuideSearch(TvGuidePanel* guide) : UiLayer(guide), _guide(guide), _list(new ResultList(this)) {
    setObjectName(QStringLiteral("TvGuideSearch"));
    // Over the guide, which takes no keys while it shows; the field and the
    // results take the rest in the view.
    SetLayerKind(LayerKind::Overlay);
    SetBlocksBelow(true);
    SetKeymap({{UiAction::Back, [this] {
                    if (_guide) _guide->HideSearch();
                }}});
    SetActive(false);
}

QAbstractListModel* TvGuideSearch::ResultsObject() const { return _list; }

// Measured like the search itself, without outer spaces: "a " has one character and does not yet
// count as nothing found.
bool TvGuideSearch::IsNothingFound() const { return _query.trimmed().size() >= MIN_QUERY_LENGTH && _results.empty(); }

// Trimming is only for the length check; the search gets the text as typed. Text that is too short
// still goes through the reset, which empties the list.
void TvGuideSearch::SetQuery(const QString& text) {
    std::vector<Result> results;
    if (text.trimmed().size() >= MIN_QUERY_LENGTH) {
        auto& db = DbHelper::GetInstance();
        // Each guide channel shows as its first row in the list of all
        // channels (a favourite copy first); programmes of channels outside
        // the line-up are left out.
        std::unordered_map<int, ChannelModel> channels;
        for (const ChannelModel& c : db.GetAllChannels()) channels.emplace(c.ChannelId, c);
        for (const EpgModel& e : db.SearchEpgByTitle(text, DateUtils::GetCurrentUnixTime(), MAX_RESULTS)) {
            // The limit is applied by the query, before this filter, so fewer than MAX_RESULTS may
            // be listed although more programmes match.
            const auto it = channels.find(e.ChannelId);
            if (it != channels.end()) results.push_back({e, it->second});
        }
    }
    _list->Reset([&] {
        _query = text;
        _results = std::move(results);
    });
    Q_EMIT resultsChanged();
}

void TvGuideSearch::OnResultClick(int index) {
    if (index < 0 || index >= ResultCount() || !_guide) return;
    // A copy, so that the result stays valid whatever the calls below do to the list.
    const Result result = _results[static_cast<size_t>(index)];
    _guide->HideSearch();
    _guide->IgnoreKeysOfNextFrame();
    _guide->ShowProgramme(result.channel, result.programme);
}

void TvGuideSearch::OnEnable() { RequestFocusAtEndOfFrame(QString::fromLatin1(FIELD)); }

}  // namespace com::fendo::quib::tv
