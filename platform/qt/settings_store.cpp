#include "platform/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <filesystem>
#include <map>
#include <system_error>

#include "base/error.h"
#include "platform/files.h"
#include "platform/qt/text_conversion.h"

namespace corvane::platform {

namespace {

constexpr const char* kSection = "ZELTOX";

// The INI file's path; the registry key on Windows.
QString StorePath() {
#ifdef _WIN32
  return QStringLiteral("HKEY_CURRENT_USER\\Software");
#else
  // GenericConfigLocation is $XDG_CONFIG_HOME, else ~/.config.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return folder + QStringLiteral("/") + QLatin1String(kSection) + QStringLiteral(".conf");
#endif
}

std::unique_ptr<QSettings> OpenStore() {
#ifdef _WIN32
  return std::make_unique<QSettings>(StorePath(), QSettings::NativeFormat);
#else
  return std::make_unique<QSettings>(StorePath(), QSettings::IniFormat);
#endif
}

// The store, unless its file is there but is no regular file: QSettings would wait on a FIFO
// for a writer, and read a device without end. InputFile decides, as it does for every file the
// tool reads, without waiting; a folder or a file that may not be read is left to QSettings,
// which fails on it at once (and then cannot write the settings either).
std::unique_ptr<QSettings> OpenReadableStore() {
#ifndef _WIN32
  const std::string file = ToEngineText(StorePath());
  try {
    InputFile check(file, ReadErrors::Reason);
  } catch (const Error&) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
      return nullptr;
    }
  }
#endif
  return OpenStore();
}

QString Key(const std::string& name) {
  return QLatin1String(kSection) + QLatin1Char('/') + FromEngineText(name);
}

#ifndef _WIN32
// A settings file larger than this is not one the tool wrote: seven short values.
constexpr qint64 kMaxSettingsFileSize = 1 << 20;

// Whether every line is a section header, a key=value, a comment (";", as Qt's INI format has
// them) or blank, in UTF-8 without control characters other than tabs: what the tool writes and
// a person edits. Anything else is no settings file, however Qt's lenient reader would take it.
bool IsPlainIniText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) return false;
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    for (const QChar character : line) {
      if (character.category() == QChar::Other_Control && character != QLatin1Char('\t')) {
        return false;
      }
    }
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0 || line.left(equals).trimmed().isEmpty()) return false;
  }
  return true;
}

// Whether the settings file is there but is no plain INI text (see IsPlainIniText). Files that
// are not regular files are left to the reader.
bool UnreadableFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return false;
  if (info.size() > kMaxSettingsFileSize) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;  // the reader reports what it can
  const QByteArray bytes = file.read(kMaxSettingsFileSize + 1);
  return bytes.size() > kMaxSettingsFileSize || !IsPlainIniText(bytes);
}
#endif

}  // namespace

struct SettingsStore::State {
  std::unique_ptr<QSettings> settings;         // none while an unreadable file is in its place
  bool unreadable = false;                     // the file was there but could not be read
  std::map<std::string, std::string> written;  // every value written, for a fresh file

  void Write(const std::string& name, const std::string& value) {
    if (settings) settings->setValue(Key(name), FromEngineText(value));
    written[name] = value;
  }

  // QSettings would write its values into the unparsed rest of the file and report the read
  // error as a write error; the file is kept as "<file>.bad" and a fresh one holds the values.
  void ReplaceUnreadableFile() {
    const QString path = StorePath();
    const QString keptPath = path + QStringLiteral(".bad");
    QFile::remove(keptPath);  // an older unreadable file; the newer one is kept
    if (!QFile::rename(path, keptPath)) {
      throw Error("Cannot keep the unreadable settings file as \"" + ToEngineText(keptPath) + "\"");
    }
    settings = OpenStore();
    for (const auto& [name, value] : written) {
      settings->setValue(Key(name), FromEngineText(value));
    }
    unreadable = false;
  }
};

// QSettings reads the file as it opens it; what it cannot parse leaves a FormatError. Its
// reader takes nearly any bytes, so a file that is no plain INI text is found unreadable here
// first. An unreadable file is not kept open: its values are not read, and nothing is written
// into it.
SettingsStore::SettingsStore() : state_(std::make_unique<State>()) {
#ifndef _WIN32
  if (UnreadableFile(StorePath())) {
    state_->unreadable = true;
    return;
  }
#endif
  state_->settings = OpenReadableStore();
  if (state_->settings == nullptr || state_->settings->status() == QSettings::FormatError) {
    state_->unreadable = true;
    state_->settings.reset();
  }
}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::ReadString(const std::string& name, const std::string& fallback) const {
  const QSettings* settings = state_->settings.get();
  if (!settings) return fallback;
  const QVariant value = settings->value(Key(name));
  if (!value.isValid()) return fallback;
  // An INI value written by hand with unquoted commas reads back as a list of its parts.
  QString text = value.typeId() == QMetaType::QStringList
                     ? value.toStringList().join(QStringLiteral(", "))
                     : value.toString();
  if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text.truncate(nul);
  return ToEngineText(text);
}

int SettingsStore::ReadInteger(const std::string& name, int fallback) const {
  const QSettings* settings = state_->settings.get();
  if (!settings) return fallback;
  const QVariant value = settings->value(Key(name));
  if (!value.isValid()) return fallback;
  bool ok = false;
  const int number = value.toString().toInt(&ok, 10);
  return ok ? number : fallback;
}

void SettingsStore::WriteString(const std::string& name, const std::string& value) {
  state_->Write(name, value);
}

void SettingsStore::WriteInteger(const std::string& name, int value) {
  state_->Write(name, std::to_string(value));
}

void SettingsStore::Flush() {
  if (state_->unreadable) state_->ReplaceUnreadableFile();
  state_->settings->sync();
  if (state_->settings->status() == QSettings::FormatError) {
    // Qt reads the file again as it writes, and may find it unreadable only then.
    state_->ReplaceUnreadableFile();
    state_->settings->sync();
  }
  if (state_->settings->status() != QSettings::NoError) {
    throw Error("Cannot write the settings to \"" + Location() + "\"");
  }
}

std::string SettingsStore::Location() {
#ifdef _WIN32
  return std::string("HKEY_CURRENT_USER\\Software\\") + kSection;
#else
  return ToEngineText(StorePath());
#endif
}

}  // namespace corvane::platform
