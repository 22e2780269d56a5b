#include "platform/country_file_zones.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <cmath>

namespace corvane::platform {

namespace {

// Reads one entry's dictionary, the reader standing on its "<dict>".
EntryZones ReadEntry(QXmlStreamReader& xml) {
  EntryZones zones;
  QString property;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"key") {
      property = xml.readElementText().trimmed();
      continue;
    }
    if (xml.name() == u"dict" || xml.name() == u"array") {
      xml.skipCurrentElement();
    } else {
      const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
      bool ok = false;
      if (property == u"CQZone") {
        const int number = value.toInt(&ok);
        if (ok) zones.CqZone = number;
      } else if (property == u"ITUZone") {
        const int number = value.toInt(&ok);
        if (ok) zones.ItuZone = number;
      } else if (property == u"GMTOffset") {
        // Always with "." as the separator; an offset beyond a day is no offset.
        const double number = value.toDouble(&ok);
        if (ok && std::abs(number) <= 24) zones.UtcOffset = number;
      }
    }
    property.clear();
  }
  return zones;
}

// Reads the outer dictionary of key and entry pairs, the reader standing on its "<dict>".
void ReadEntries(QXmlStreamReader& xml, CountryFileZones& out) {
  QString key;
  bool haveKey = false;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"key") {
      key = xml.readElementText().trimmed();
      haveKey = true;
    } else if (xml.name() == u"dict" && haveKey) {
      out.ByKey.try_emplace(key.toStdString(), ReadEntry(xml));
      haveKey = false;
    } else {
      xml.skipCurrentElement();
      haveKey = false;
    }
  }
}

}  // namespace

CountryFileZones ReadCountryFileZones(const std::string& path) {
  CountryFileZones out;
  QFile file(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
  if (!file.open(QIODevice::ReadOnly)) {
    out.Problem = "Cannot read zones from \"" + path + "\". " + file.errorString().toStdString();
    return out;
  }
  QXmlStreamReader xml(&file);
  bool foundDict = false;
  if (xml.readNextStartElement() && xml.name() == u"plist") {
    while (xml.readNextStartElement()) {
      if (xml.name() == u"dict" && !foundDict) {
        foundDict = true;
        ReadEntries(xml, out);
      } else {
        xml.skipCurrentElement();
      }
    }
  }
  if (!xml.hasError() && !foundDict) xml.raiseError(QStringLiteral("No property list dictionary"));
  if (xml.hasError()) {
    out.ByKey.clear();
    out.Problem = "Cannot read zones from \"" + path + "\". " + xml.errorString().toStdString() +
                  " (line " + std::to_string(xml.lineNumber()) + ")";
  }
  return out;
}

}  // namespace corvane::platform
