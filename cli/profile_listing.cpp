#include "cli/profile_listing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/profile_arguments.h"
#include "profiles/profile_table.h"

namespace {

QStringList EnabledItems(const ChoiceList& list) {
    return list.enabled ? list.items : QStringList();
}

// "higher..lower" and "original" stand for the five steps and the source's own.
QString ShortSteps(const QStringList& items) {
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
    int categoryWidth = 8, nameWidth = 4;
    for (const ListedProfile& p : profiles) {
        categoryWidth = qMax(categoryWidth, static_cast<int>(p.category.size()));
        nameWidth = qMax(nameWidth, static_cast<int>(p.name.size()));
    }
    const auto line = [&](const QString& number, const QString& category, const QString& name,
                          const QString& extension, const QString& video, const QString& audio,
                          const QString& sizes) {
        return QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
            .arg(number, 3)
            .arg(category, -categoryWidth)
            .arg(name, -nameWidth)
            .arg(extension, -5)
            .arg(video, -18)
            .arg(audio, -18)
            .arg(sizes);
    };
    QString text = line(QStringLiteral("No"), QStringLiteral("Category"), QStringLiteral("Name"),
                        QStringLiteral("Ext"), QStringLiteral("Video quality"),
                        QStringLiteral("Audio quality"), QStringLiteral("Sizes"));
    for (const ListedProfile& p : profiles)
        text += line(QString::number(p.number), p.category, p.name, p.extension,
                     ShortSteps(p.videoQuality), ShortSteps(p.audioQuality),
                     p.sizes.isEmpty()
                         ? QStringLiteral("-")
                         : QStringList(p.sizes)
                               .replaceInStrings(kOriginalSize, QStringLiteral("original"))
                               .join(QLatin1Char(' ')));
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
