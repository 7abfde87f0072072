/*
 * Reads a skin file of [form.object] sections into form specs, each holding its object specs.
 * Reader::Split turns the text into sections of trimmed, lower-cased key/value entries with their
 * line numbers, failing on the first malformed line. Parse then makes two passes, forms first and
 * objects second, so an object may come before its form. Any error stops the whole parse and
 * returns null with the file name, line and reason in *error. Picture names are resolved against
 * the skin file's folder.
 */
#include "skin/skin_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// A skin file is small; anything far larger is not one.
constexpr qint64 kMaxSkinFileBytes = 4 * 1024 * 1024;
// Bound for rect values: left and top may be -10000..10000, width and height 0..10000.
constexpr int kMaxCoordinate = 10000;

struct Entry {
    QString key;  // lower-cased
    QString value;
    // The entry's 1-based line, used in error messages.
    int line = 0;
};

struct Section {
    QString name;
    int line = 0;
    QList<Entry> entries;
};

class Reader {
  public:
    Reader(QString fileName, QString* error) : fileName_(std::move(fileName)), error_(error) {}

    // Always returns false so callers can return its result directly; a line of 0 leaves the line
    // number out of the message.
    bool Fail(int line, const QString& what) {
        if (error_) {
            *error_ = line > 0
                          ? QStringLiteral("%1, line %2: %3").arg(fileName_).arg(line).arg(what)
                          : QStringLiteral("%1: %2").arg(fileName_, what);
        }
        return false;
    }

    bool Split(const QString& text, QList<Section>* sections) {
        // Splits on newline alone; the carriage return of a CRLF line is removed by trimmed().
        const QStringList lines = text.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            const int lineNo = i + 1;
            const QString t = lines[i].trimmed();
            // Blank lines and lines starting with # or ; are skipped; text after a value is kept
            // as part of the value.
            if (t.isEmpty() || t.startsWith('#') || t.startsWith(';'))
                continue;
            if (t.startsWith('[')) {
                if (!t.endsWith(']'))
                    return Fail(lineNo, QStringLiteral("unclosed section header"));
                Section s;
                // The name between the brackets is trimmed, so [ form.main ] and [form.main] name
                // the same section, with case kept.
                s.name = t.mid(1, t.size() - 2).trimmed();
                s.line = lineNo;
                if (s.name.isEmpty())
                    return Fail(lineNo, QStringLiteral("empty section name"));
                sections->append(s);
                continue;
            }
            const int eq = t.indexOf('=');
            // eq <= 0 rejects both a line with no '=' and one starting with '=', whose key would
            // be empty.
            if (eq <= 0)
                return Fail(lineNo, QStringLiteral("expected key=value"));
            if (sections->isEmpty())
                return Fail(lineNo, QStringLiteral("key outside of any section"));
            Entry e{t.left(eq).trimmed().toLower(), t.mid(eq + 1).trimmed(), lineNo};
            // Duplicates are checked within the current section and after lower-casing, so Fill
            // and fill clash; the message shows the key as written.
            for (const Entry& other : sections->last().entries) {
                if (other.key == e.key)
                    return Fail(lineNo,
                                QStringLiteral("key %1 given twice").arg(t.left(eq).trimmed()));
            }
            sections->last().entries.append(e);
        }
        return true;
    }

    const QString& FileName() const { return fileName_; }

  private:
    QString fileName_;
    QString* error_;
};

// Accepts 1/true/yes and 0/false/no in any case; anything else fails and leaves *value unchanged.
bool ParseBool(const QString& text, bool* value) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes")) {
        *value = true;
        return true;
    }
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no")) {
        *value = false;
        return true;
    }
    return false;
}

// The range is inclusive: with high 4096, "4096" passes and "4097" fails; text that is not a
// number fails too.
bool ParseBoundedInt(const QString& text, int low, int high, int* value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Exactly two comma-separated parts, each 1..4096: "640,480" passes, "640" or "640,480,1" fail.
bool ParseSize(const QString& text, QSize* size) {
    const QStringList parts = text.split(',');
    if (parts.size() != 2)
        return false;
    int w = 0;
    int h = 0;
    if (!ParseBoundedInt(parts[0], 1, 4096, &w) || !ParseBoundedInt(parts[1], 1, 4096, &h))
        return false;
    *size = QSize(w, h);
    return true;
}

bool ParseAlign(const QString& text, SkinAlign* align) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("left"))
        *align = SkinAlign::Left;
    else if (t == QLatin1String("center"))
        *align = SkinAlign::Center;
    else if (t == QLatin1String("right"))
        *align = SkinAlign::Right;
    else
        return false;
    return true;
}

// Applies one look key ("fill", "hoverborder", ...) to the spec's looks.
// Returns 0 when the key is not a look key, -1 on a bad value, 1 when set.
int ApplyLookKey(const QString& key, const QString& value, SkinLook* normal, SkinLook* hover,
                 SkinLook* down, SkinLook* disabled) {
    // The empty prefix comes last and matches every key, so a state prefix wins when present:
    // "downborder" sets down->border, "border" sets normal->border, and "handle" matches no look
    // and yields 0.
    static const struct {
        const char* prefix;
        int state;
    } states[] = {{"hover", 1}, {"down", 2}, {"disabled", 3}, {"", 0}};
    for (const auto& s : states) {
        if (!key.startsWith(QLatin1String(s.prefix)))
            continue;
        const QString rest = key.mid(qstrlen(s.prefix));
        SkinLook* look = s.state == 0   ? normal
                         : s.state == 1 ? hover
                         : s.state == 2 ? down
                                        : disabled;
        SkinColor* target = nullptr;
        if (rest == QLatin1String("fill"))
            target = &look->fill;
        else if (rest == QLatin1String("fill2"))
            target = &look->fill2;
        else if (rest == QLatin1String("border"))
            target = &look->border;
        else if (rest == QLatin1String("textcolor"))
            target = &look->text;
        // A prefix that matches but leaves an unknown rest moves on to the next prefix rather than
        // failing.
        if (!target)
            continue;
        return ParseSkinColor(value, target) ? 1 : -1;
    }
    return 0;
}

bool ParseForm(Reader& r, const Section& s, const QString& name, SkinFormSpec* form) {
    form->name = name;
    bool haveSize = false;
    for (const Entry& e : s.entries) {
        // A form has one look; state-prefixed colour keys are still parsed and checked, but land
        // in this throwaway look.
        SkinLook unused;
        const int look = ApplyLookKey(e.key, e.value, &form->look, &unused, &unused, &unused);
        if (look < 0)
            return r.Fail(e.line, QStringLiteral("bad colour \"%1\"").arg(e.value));
        if (look > 0)
            continue;
        if (e.key == QLatin1String("size")) {
            if (!ParseSize(e.value, &form->size))
                return r.Fail(e.line, QStringLiteral("Size must be width,height (1..4096)"));
            haveSize = true;
        } else if (e.key == QLatin1String("caption")) {
            form->caption = e.value;
        } else if (e.key == QLatin1String("image")) {
            form->image = e.value;
        } else {
            return r.Fail(e.line, QStringLiteral("unknown key %1 in [%2]").arg(e.key, s.name));
        }
    }
    // Size is the one required key of a form; Caption and Image may be absent.
    if (!haveSize)
        return r.Fail(s.line, QStringLiteral("[%1] has no Size").arg(s.name));
    return true;
}

bool ParseObject(Reader& r, const Section& s, const QString& form, const QString& name,
                 SkinObjectSpec* o) {
    o->form = form;
    o->name = name;
    bool haveKind = false;
    bool haveRect = false;
    for (const Entry& e : s.entries) {
        const QString& k = e.key;
        const QString& v = e.value;
        const int look = ApplyLookKey(k, v, &o->normal, &o->hover, &o->down, &o->disabled);
        if (look < 0)
            return r.Fail(e.line, QStringLiteral("bad colour \"%1\"").arg(v));
        if (look > 0)
            continue;
        // Each branch sets ok, so the single check after the chain reports any unparsable value
        // together with its key.
        bool ok = true;
        if (k == QLatin1String("kind")) {
            ok = ParseSkinKind(v, &o->kind);
            haveKind = ok;
        } else if (k == QLatin1String("rect")) {
            ok = ParseSkinRect(v, &o->rect);
            haveRect = ok;
        } else if (k == QLatin1String("visible")) {
            ok = ParseBool(v, &o->visible);
        } else if (k == QLatin1String("enabled")) {
            ok = ParseBool(v, &o->enabled);
        } else if (k == QLatin1String("mouse")) {
            ok = ParseBool(v, &o->mouse);
        } else if (k == QLatin1String("text")) {
            o->text = v;
        } else if (k == QLatin1String("radius")) {
            ok = ParseBoundedInt(v, 0, 1000, &o->radius);
        } else if (k == QLatin1String("fontsize")) {
            ok = ParseBoundedInt(v, 4, 200, &o->fontSize);
        } else if (k == QLatin1String("bold")) {
            ok = ParseBool(v, &o->bold);
        } else if (k == QLatin1String("align")) {
            ok = ParseAlign(v, &o->align);
        } else if (k == QLatin1String("padding")) {
            ok = ParseBoundedInt(v, 0, 1000, &o->padding);
        } else if (k == QLatin1String("arrow")) {
            ok = ParseBool(v, &o->arrow);
        } else if (k == QLatin1String("icon")) {
            o->icon = v;
        } else if (k == QLatin1String("image")) {
            o->image = v;
        } else if (k == QLatin1String("hoverimage")) {
            o->hoverImage = v;
        } else if (k == QLatin1String("downimage")) {
            o->downImage = v;
        } else if (k == QLatin1String("disabledimage")) {
            o->disabledImage = v;
        } else if (k == QLatin1String("track")) {
            ok = ParseSkinColor(v, &o->track);
        } else if (k == QLatin1String("handle")) {
            ok = ParseSkinColor(v, &o->handle);
        } else if (k == QLatin1String("handlewidth")) {
            ok = ParseBoundedInt(v, 1, 1000, &o->handleWidth);
        } else {
            return r.Fail(e.line, QStringLiteral("unknown key %1 in [%2]").arg(k, s.name));
        }
        if (!ok)
            return r.Fail(e.line, QStringLiteral("bad value \"%1\" for %2").arg(v, k));
    }
    // Kind and Rect are required; every other key keeps its SkinObjectSpec default.
    if (!haveKind)
        return r.Fail(s.line, QStringLiteral("[%1] has no Kind").arg(s.name));
    if (!haveRect)
        return r.Fail(s.line, QStringLiteral("[%1] has no Rect").arg(s.name));
    return true;
}

}  // namespace

bool ParseSkinColor(const QString& text, SkinColor* color) {
    const QString t = text.trimmed();
    // "none", in any case, gives a default SkinColor, whereas a parsed colour always sets the set
    // flag.
    if (t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        *color = SkinColor{};
        return true;
    }
    // Takes #RRGGBB or #AARRGGBB; six digits get full alpha, so #336699 becomes 0xff336699.
    if (!t.startsWith('#') || (t.size() != 7 && t.size() != 9))
        return false;
    bool ok = false;
    const uint v = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    color->set = true;
    color->argb = t.size() == 7 ? (0xff000000u | v) : v;
    return true;
}

bool ParseSkinRect(const QString& text, QRect* rect) {
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        // x and y may be negative, width and height may not: "-5,10,200,30" passes, "0,0,-1,5"
        // fails.
        const int low = i < 2 ? -kMaxCoordinate : 0;
        if (!ParseBoundedInt(parts[i], low, kMaxCoordinate, &v[i]))
            return false;
    }
    *rect = QRect(v[0], v[1], v[2], v[3]);
    return true;
}

bool ParseSkinKind(const QString& text, SkinObjectKind* kind) {
    static const struct {
        const char* name;
        SkinObjectKind kind;
    } kinds[] = {{"text", SkinObjectKind::Text},
                 {"slider", SkinObjectKind::Slider},
                 {"progress", SkinObjectKind::Progress},
                 {"rectangle", SkinObjectKind::Rectangle},
                 {"clickarea", SkinObjectKind::ClickArea}};
    // Kind names are matched trimmed and in any case.
    const QString t = text.trimmed().toLower();
    for (const auto& k : kinds) {
        if (t == QLatin1String(k.name)) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

std::unique_ptr<SkinFile> SkinFile::Load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read the skin file %1").arg(path);
        return nullptr;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxSkinFileBytes) {
        if (error)
            *error = QStringLiteral("%1: too large for a skin file").arg(path);
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    // Invalid UTF-8 sequences become replacement characters rather than an error.
    auto skin = Parse(QString::fromUtf8(bytes), path, error);
    if (skin)
        skin->path_ = path;
    return skin;
}

std::unique_ptr<SkinFile> SkinFile::Parse(const QString& text, const QString& fileName,
                                          QString* error) {
    Reader r(fileName, error);
    QList<Section> sections;
    if (!r.Split(text, &sections))
        return nullptr;

    auto skin = std::make_unique<SkinFile>();
    skin->path_ = fileName;
    QHash<QString, int> formIndex;
    // Forms first, so that objects may come before their form's section.
    for (const Section& s : sections) {
        // Every section, form or object, must have non-empty text on both sides of its first dot,
        // checked before any object is parsed: [form.] and [.x] fail, [a.b.c] splits into a and
        // b.c.
        const int dot = s.name.indexOf('.');
        if (dot <= 0 || dot == s.name.size() - 1) {
            r.Fail(s.line, QStringLiteral("section [%1] is not form.object").arg(s.name));
            return nullptr;
        }
        // Only the text before the first dot picks a form section, so [form.main.x] defines the
        // form "main.x".
        if (s.name.left(dot) != QLatin1String("form"))
            continue;
        const QString name = s.name.mid(dot + 1);
        if (formIndex.contains(name)) {
            r.Fail(s.line, QStringLiteral("form %1 defined twice").arg(name));
            return nullptr;
        }
        SkinFormSpec form;
        if (!ParseForm(r, s, name, &form))
            return nullptr;
        // forms_ keeps file order, and formIndex maps each form name to its position there.
        formIndex.insert(name, skin->forms_.size());
        skin->forms_.append(form);
    }
    QSet<QString> seen;
    // Second pass: the first pass already checked every section name, so dot lies inside each one
    // here.
    for (const Section& s : sections) {
        const int dot = s.name.indexOf('.');
        const QString formName = s.name.left(dot);
        if (formName == QLatin1String("form"))
            continue;
        const QString objectName = s.name.mid(dot + 1);
        if (!formIndex.contains(formName)) {
            r.Fail(s.line, QStringLiteral("[%1] belongs to no form").arg(s.name));
            return nullptr;
        }
        // seen holds whole section names, so the same object name under two different forms is
        // allowed.
        if (seen.contains(s.name)) {
            r.Fail(s.line, QStringLiteral("object [%1] defined twice").arg(s.name));
            return nullptr;
        }
        seen.insert(s.name);
        SkinObjectSpec spec;
        if (!ParseObject(r, s, formName, objectName, &spec))
            return nullptr;
        // Objects keep file order within their form, whatever order the forms' own sections have.
        skin->forms_[formIndex.value(formName)].objects.append(spec);
    }
    // A file with no sections, or with only comments, passes Split and fails here.
    if (skin->forms_.isEmpty()) {
        r.Fail(0, QStringLiteral("no form defined"));
        return nullptr;
    }
    return skin;
}

QString SkinFile::Folder() const {
    return QFileInfo(path_).absolutePath();
}

// Linear search by exact, case-sensitive name; null when absent.
const SkinFormSpec* SkinFile::Form(const QString& name) const {
    for (const SkinFormSpec& f : forms_) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

// Unique, non-empty picture names in first-seen order, with each form's image before those of its
// objects.
QStringList SkinFile::PictureNames() const {
    QStringList names;
    auto add = [&names](const QString& n) {
        if (!n.isEmpty() && !names.contains(n))
            names.append(n);
    };
    for (const SkinFormSpec& f : forms_) {
        add(f.image);
        for (const SkinObjectSpec& o : f.objects) {
            add(o.image);
            add(o.hoverImage);
            add(o.downImage);
            add(o.disabledImage);
        }
    }
    return names;
}

// Backslashes become slashes so Windows-style names resolve; QDir::filePath returns an absolute
// name unchanged.
QString SkinFile::PicturePath(const QString& name) const {
    QString relative = name;
    relative.replace('\\', '/');
    return QDir(Folder()).filePath(relative);
}
