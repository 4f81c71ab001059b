#include "store/IniFile.h"

#include "platform/Errors.h"
#include "store/DateTimeText.h"
#include "store/FileReplace.h"
#include "store/IniText.h"
#include "store/SaveNotice.h"

#include <QFileInfo>

using namespace IniText;

IniFile::IniFile(QString path)
    : m_path(std::move(path))
    , m_folder(QFileInfo(m_path).absolutePath()) {
    DataFile::Contents contents = DataFile::read(m_path);
    if (contents.kind != DataFile::Kind::Regular && contents.kind != DataFile::Kind::Missing)
        throw SnipdockError(DataFile::refusal(contents.kind, m_path));
    m_disk = contents.identity;
    m_doc.setText(std::move(contents.bytes), m_folder);
}

IniFile::~IniFile() = default;

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    change({{section, key, value}});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& date) {
    writeString(section, key, DateTimeText::shortDate(date));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    if (!m_doc.hasKey(section, key)) {
        // Not here as read; another writer may have added it since.
        if (m_disk && DataFile::identity(m_path) == *m_disk)
            return;
        reloadAndReplay();
        if (!m_doc.hasKey(section, key))
            return;
    }
    change({{section, key, std::nullopt}});
}

void IniFile::apply(const QList<Edit>& edits) {
    if (!edits.isEmpty())
        change(edits);
}

bool IniFile::applyIfUnchanged(const QList<Edit>& edits) {
    if (m_openBatches > 0 || !m_pending.isEmpty()) {
        apply(edits);
        return true;
    }
    const IniDocument::Lines before = m_doc.saveLines();
    m_pending = edits;
    m_doc.apply(edits);
    try {
        if (save(false))
            return true;
    } catch (...) {
        m_doc.restoreLines(before);
        m_pending.clear();
        throw;
    }
    m_doc.restoreLines(before);
    m_pending.clear();
    return false;
}

void IniFile::change(const QList<Edit>& edits) {
    const IniDocument::Lines before = m_doc.saveLines();
    const quint64 generation = m_generation;
    const qsizetype pendingBefore = m_pending.size();
    m_pending += edits;
    m_doc.apply(edits);
    if (m_openBatches > 0) {
        m_unsaved = true;
        return;
    }
    try {
        save();
    } catch (...) {
        // Read again meanwhile: the lines put back belong to the old text; the next save reads afresh.
        m_doc.restoreLines(before);
        m_pending.resize(pendingBefore);
        if (m_generation != generation)
            m_disk.reset();
        throw;
    }
}

void IniFile::reloadAndReplay(const QList<Edit>& carried) {
    DataFile::Contents contents = DataFile::read(m_path);
    if (contents.kind == DataFile::Kind::Unreadable)
        throw WriteError(m_path);
    if (contents.kind != DataFile::Kind::Regular && contents.kind != DataFile::Kind::Missing)
        throw SnipdockError(DataFile::refusal(contents.kind, m_path, true));
    m_doc.setText(std::move(contents.bytes), m_folder);
    m_disk = contents.identity;
    ++m_generation;
    m_doc.apply(carried.isEmpty() ? m_pending : carried + m_pending);
}

bool IniFile::save(bool replay) {
    // Another writer may replace the file between our read and our swap; then its text is read
    // again and our writes go on top of it. Retries are few: each needs another writer's save.
    constexpr int kAttempts = 50;
    QList<Edit> carried; // what files that slipped in at the last moment changed
    for (int attempt = 0;; ++attempt) {
        if (!m_disk || !(DataFile::identity(m_path) == *m_disk)) {
            if (!replay && carried.isEmpty())
                return false;
            if (attempt >= kAttempts)
                throw WriteError(m_path);
            reloadAndReplay(carried);
        }
        FileReplace file(m_path);
        m_doc.writeTo([&file](QByteArrayView piece) { return file.write(piece); });
        const SaveNotice::Hold hold; // the swap and its notice as one
        const DataFile::Identity madeOn = *m_disk;
        switch (file.commit(madeOn)) {
        case FileReplace::Outcome::Replaced:
            m_disk = file.written();
            m_pending.clear();
            SaveNotice::saved(m_path, madeOn);
            return true;
        case FileReplace::Outcome::Changed:
            m_disk.reset();
            break;
        case FileReplace::Outcome::Displaced:
            // Ours replaced a file another writer put there after the check. What that one changed
            // against the text ours was made from goes into the next try, as if it had come first.
            if (file.displaced()) {
                const IniDocument madeFrom(m_doc.utf8(), m_folder);
                carried += IniDocument(*file.displaced(), m_folder).editsFrom(madeFrom);
            }
            m_disk.reset();
            break;
        }
    }
}

IniFile::Batch::Batch(IniFile& file)
    : m_file(file)
    , m_lines(file.m_doc.saveLines())
    , m_pendingBefore(file.m_pending.size())
    , m_generation(file.m_generation)
    , m_unsavedBefore(file.m_unsaved) {
    ++m_file.m_openBatches;
}

IniFile::Batch::~Batch() {
    if (m_open)
        restore();
}

void IniFile::Batch::restore() {
    m_open = false;
    --m_file.m_openBatches;
    m_file.m_doc.restoreLines(m_lines);
    m_file.m_unsaved = m_unsavedBefore;
    if (m_file.m_pending.size() > m_pendingBefore)
        m_file.m_pending.resize(m_pendingBefore);
    // Read again meanwhile: the lines put back belong to the old text; the next save reads afresh.
    if (m_file.m_generation != m_generation)
        m_file.m_disk.reset();
}

void IniFile::Batch::commit() {
    if (!m_open)
        return;
    if (m_file.m_openBatches > 1 || !m_file.m_unsaved) {
        // Joined to an outer batch, which saves; or nothing to save.
        m_open = false;
        --m_file.m_openBatches;
        return;
    }
    try {
        m_file.save();
    } catch (...) {
        restore();
        throw;
    }
    m_open = false;
    --m_file.m_openBatches;
    m_file.m_unsaved = false;
}

void IniFile::writeLines(const QString& path, const QStringList& lines) {
    for (int attempt = 0;; ++attempt) {
        const DataFile::Contents old = DataFile::read(path);
        if (old.kind != DataFile::Kind::Regular && old.kind != DataFile::Kind::Missing)
            throw SnipdockError(DataFile::refusal(old.kind, path, true));
        const QByteArrayView head =
            QByteArrayView(old.bytes).first(std::min<qsizetype>(old.bytes.size(), qsizetype(64) * 1024));
        QByteArray lineEnd = QByteArrayLiteral("\n");
        const qsizetype cr = head.indexOf('\r');
        const qsizetype lf = head.indexOf('\n');
        if (cr >= 0 && (lf < 0 || cr < lf))
            lineEnd = lf == cr + 1 ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
        FileReplace file(path);
        if (head.startsWith(kBom))
            file.write(QByteArrayView(kBom, 3));
        for (const QString& line : lines) {
            file.write(line.toUtf8());
            file.write(lineEnd);
        }
        // The whole file is replaced: a file that slipped in meanwhile is replaced as well.
        const SaveNotice::Hold hold;
        if (file.commit(old.identity) != FileReplace::Outcome::Changed) {
            SaveNotice::saved(path, old.identity);
            return;
        }
        if (attempt >= 50)
            throw WriteError(path);
    }
}

int IniFile::toIntegerStrict(const QString& text) {
    const auto value = parseInteger(text, false);
    if (!value)
        throw InvalidIntegerError(text);
    return static_cast<int>(*value);
}

int IniFile::toIntegerLenient(const QString& text, int defaultValue) {
    const auto value = parseInteger(text, true);
    return value ? static_cast<int>(*value) : defaultValue;
}
