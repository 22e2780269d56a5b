#include "platform/qt/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/qt/text_conversion.h"

namespace corvane::platform {

namespace {

constexpr const char* kSection = "ZELTOX";

#ifndef _WIN32
// The INI file: GenericConfigLocation is $XDG_CONFIG_HOME, else ~/.config.
QString StoreFile() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return folder + QStringLiteral("/") + QLatin1String(kSection) + QStringLiteral(".conf");
}
#endif

std::unique_ptr<QSettings> OpenStore() {
#ifdef _WIN32
  return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software"),
                                     QSettings::NativeFormat);
#else
  return std::make_unique<QSettings>(StoreFile(), QSettings::IniFormat);
#endif
}

// The store, unless its file is there but is no regular file: QSettings would wait on a FIFO
// for a writer, and read a device without end. InputFile decides, as it does for every file the
// tool reads, without waiting; a folder or a file that may not be read is left to QSettings,
// which fails on it at once (and then cannot write the settings either).
std::unique_ptr<QSettings> OpenReadableStore() {
#ifndef _WIN32
  const std::string file = ToEngineText(StoreFile());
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

}  // namespace

// QSettings reads the file as it opens it; what it cannot parse leaves a FormatError.
SettingsStore::SettingsStore()
    : settings_(OpenReadableStore()),
      unreadable_(settings_ == nullptr || settings_->status() == QSettings::FormatError) {}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::ReadString(const std::string& name, const std::string& fallback) const {
  if (settings_ == nullptr) return fallback;
  const QVariant value = settings_->value(Key(name));
  if (!value.isValid()) return fallback;
  // An INI value written by hand with unquoted commas reads back as a list of its parts.
  QString text = value.typeId() == QMetaType::QStringList
                     ? value.toStringList().join(QStringLiteral(", "))
                     : value.toString();
  if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text.truncate(nul);
  return ToEngineText(text);
}

int SettingsStore::ReadInteger(const std::string& name, int fallback) const {
  if (settings_ == nullptr) return fallback;
  const QVariant value = settings_->value(Key(name));
  if (!value.isValid()) return fallback;
  bool ok = false;
  const int number = value.toString().toInt(&ok, 10);
  return ok ? number : fallback;
}

void SettingsStore::WriteString(const std::string& name, const std::string& value) {
  Write(name, value);
}

void SettingsStore::WriteInteger(const std::string& name, int value) {
  Write(name, std::to_string(value));
}

void SettingsStore::Write(const std::string& name, const std::string& value) {
  if (settings_ != nullptr) settings_->setValue(Key(name), FromEngineText(value));
  written_[name] = value;
}

void SettingsStore::Flush() {
  if (unreadable_) ReplaceUnreadableFile();
  settings_->sync();
  if (settings_->status() != QSettings::NoError) {
    throw Error("Cannot write the settings to \"" + Location() + "\"");
  }
}

// QSettings would write its values into the unparsed rest of the file and report the read
// error as a write error; the file is kept as "<file>.bad" and a fresh one holds the values.
void SettingsStore::ReplaceUnreadableFile() {
#ifdef _WIN32
  const QString path = settings_->fileName();
#else
  const QString path = StoreFile();
#endif
  const QString keptPath = path + QStringLiteral(".bad");
  QFile::remove(keptPath);  // an older unreadable file; the newer one is kept
  if (!QFile::rename(path, keptPath)) {
    throw Error("Cannot keep the unreadable settings file as \"" + ToEngineText(keptPath) + "\"");
  }
  settings_ = OpenStore();
  for (const auto& [name, value] : written_) {
    settings_->setValue(Key(name), FromEngineText(value));
  }
  unreadable_ = false;
}

std::string SettingsStore::Location() const {
#ifdef _WIN32
  return std::string("HKEY_CURRENT_USER\\Software\\") + kSection;
#else
  return ToEngineText(StoreFile());
#endif
}

}  // namespace corvane::platform
