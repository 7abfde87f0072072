/*
 * Builds the --list-profiles output. ListProfiles selects each named profile in turn through
 * SelectProfileForRow, with no source, and keeps the lists that profile enables; ProfileTable and
 * ProfileJson then render that list. The table shortens quality lists and renames the original
 * size to fit a 100-column terminal, while the JSON keeps every entry as the lists hold it.
 */
#include "cli/profile_listing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/profile_arguments.h"
#include "profiles/profile_table.h"

namespace {

// A disabled list is shown as having nothing to choose, even when it holds entries.
QStringList EnabledItems(const ChoiceList& list) {
    return list.enabled ? list.items : QStringList();
}

// "higher..lower" and "original" stand for the five steps and the source's own.
QString ShortSteps(const QStringList& items) {
    // Five entries or more are summarised: six give "5 steps + original" and exactly five give "5
    // steps". Fewer are joined, as in "a/b/c", and none gives "-".
    if (items.isEmpty())
        return QStringLiteral("-");
    QString text = items.size() >= 5 ? QStringLiteral("5 steps") : items.join(QLatin1Char('/'));
    if (items.size() > 5)
        text += QStringLiteral(" + original");
    return text;
}

}  // namespace

bool ListProfiles(const QString& programFolder, bool dvdEdition, QList<ListedProfile>* profiles,
                  QString* error) {
    // The first profile that fails stops the listing. Profiles already appended stay in *profiles,
    // which is never cleared.
    for (int n : NamedProfileNumbers()) {
        ProfileState state;
        if (!SelectProfileForRow(state, n, programFolder, dvdEdition, std::nullopt, error))
            return false;
        ListedProfile p;
        p.number = n;
        p.category = CategoryCaption(CategoryOfProfile(n));
        p.name = ProfileNameOf(n);
        p.extension = state.OutputExtension();
        p.sizes = EnabledItems(state.choices.size);
        p.videoQuality = EnabledItems(state.choices.video);
        p.audioQuality = EnabledItems(state.choices.audio);
        profiles->append(p);
    }
    return true;
}

QString ProfileTable(const QList<ListedProfile>& profiles) {
    // Fits a terminal of 100 columns: the profile on one line, its choices indented below,
    // the sizes wrapped.
    constexpr int kColumns = 100;
    const QString indent(6, QLatin1Char(' '));
    // The width is at least 8, the length of the "Category" heading, so the header and the rows
    // line up.
    int categoryWidth = 8;
    for (const ListedProfile& p : profiles)
        categoryWidth = qMax(categoryWidth, static_cast<int>(p.category.size()));
    const auto wrapped = [&](const QString& label, const QStringList& words) {
        QString text, line = indent + label;
        for (const QString& word : words) {
            // A word moves to a new line when it would pass column 100, but only once the line
            // already holds a word, so an over-long word still gets a line of its own.
            // Continuation lines are padded so they start under the first word.
            if (line.size() + 1 + word.size() > kColumns &&
                line.size() > indent.size() + label.size()) {
                text += line + QLatin1Char('\n');
                line = indent + QString(label.size(), QLatin1Char(' '));
            }
            line += QLatin1Char(' ') + word;
        }
        return text + line + QLatin1Char('\n');
    };
    QString text = QStringLiteral("%1  %2  %3  %4\n")
                       .arg(QStringLiteral("No"), 4)
                       .arg(QStringLiteral("Category"), -categoryWidth)
                       .arg(QStringLiteral("Name"))
                       .arg(QStringLiteral("Ext"));
    for (const ListedProfile& p : profiles) {
        // Width 4 right-aligns the number, and a negative width left-aligns the category.
        text += QStringLiteral("%1  %2  %3  %4\n")
                    .arg(p.number, 4)
                    .arg(p.category, -categoryWidth)
                    .arg(p.name, p.extension);
        text += wrapped(QStringLiteral("quality:"),
                        {QStringLiteral("video %1,").arg(ShortSteps(p.videoQuality)),
                         QStringLiteral("audio %1").arg(ShortSteps(p.audioQuality))});
        // The original-size entry is shown as "original", the word --size takes for it.
        if (!p.sizes.isEmpty())
            text += wrapped(
                QStringLiteral("sizes:"),
                QStringList(p.sizes).replaceInStrings(kOriginalSize, QStringLiteral("original")));
    }
    return text;
}

QString ProfileJson(const QList<ListedProfile>& profiles) {
    QJsonArray array;
    for (const ListedProfile& p : profiles) {
        QJsonObject o;
        o[QStringLiteral("number")] = p.number;
        o[QStringLiteral("category")] = p.category;
        o[QStringLiteral("name")] = p.name;
        o[QStringLiteral("extension")] = p.extension;
        o[QStringLiteral("sizes")] = QJsonArray::fromStringList(p.sizes);
        o[QStringLiteral("videoQuality")] = QJsonArray::fromStringList(p.videoQuality);
        o[QStringLiteral("audioQuality")] = QJsonArray::fromStringList(p.audioQuality);
        array.append(o);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}
