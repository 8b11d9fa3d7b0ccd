#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// One demand row of a project: a class, for the technical class one
// evaluation specialty, and how many experts to draw for it.
struct DemandEntry {
    int id = 0;
    QString specialtyClass;
    std::optional<int> typeName;
    QString typeNameText;
    int num = 0;
    // Candidates in the register when the row was added.
    int finishNum = 0;
};

// The demand list of a project: which expert classes and evaluation
// specialties it needs and how many experts of each. Every change is written
// at once.
class DemandStore {
public:
    static inline const QString kTechnical = QStringLiteral("技术类");
    static inline const QString kEconomic = QStringLiteral("经济类");
    static inline const QString kCost = QStringLiteral("造价类");
    // The classes in the order every drop-down offers them (their index is
    // the class index callers pass around).
    static QStringList classes() { return {kTechnical, kEconomic, kCost}; }

    static constexpr int kMinHeadCount = 1;
    static constexpr int kMaxHeadCount = 99;

    enum class AddResult {
        Added,
        NeedsSpecialty,      // a technical row without a specialty
        ClassTwice,          // the economic or cost class is already demanded
        SpecialtyTwice,      // the specialty is already demanded
        SpecialtyNotANumber, // the specialty box holds no whole number
        UnknownSpecialty,    // no evaluation specialty has that number
        HeadCountOutOfRange,
        UnknownClass,
        Failed, // database error, reason in error
    };
    // The message the demand window shows for a refusal; empty for Added and
    // Failed (whose reason is the database's).
    static QString refusalText(AddResult result);
    static QString headCountRangeText();

    explicit DemandStore(QSqlDatabase db) : db_(std::move(db)) {}

    // Adds a demand row after the rules of the list, in this order: a
    // technical row needs a specialty; economic and cost at most once; a
    // specialty at most once. specialtyText is the specialty number as typed
    // or picked (empty for none, ignored for the other classes);
    // specialtyDisplay the picker's text for it (looked up when empty). The
    // row remembers how many candidates the register holds for it: every
    // expert linked to the specialty, enabled or not, or every expert of the
    // class.
    AddResult add(const QString& billID, const QString& specialtyClass,
                  const QString& specialtyText, const QString& specialtyDisplay, int headCount,
                  QString* error = nullptr);
    bool remove(int id, QString* error = nullptr);
    // A new head-count for one row; a count outside 1..99 is refused with
    // headCountRangeText() in error and nothing written.
    bool setHeadCount(int id, int headCount, QString* error = nullptr);
    // The project's demand rows in the order they were added.
    bool list(const QString& billID, QList<DemandEntry>* rows, QString* error = nullptr);

private:
    AddResult addChecked(const QString& billID, const QString& specialtyClass,
                         std::optional<int> typeName, QString typeText, int headCount,
                         QString* error);

    QSqlDatabase db_;
};
