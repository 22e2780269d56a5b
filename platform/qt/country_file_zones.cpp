#include "platform/country_file_zones.h"

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <cmath>

namespace corvane::platform {

namespace {

// The text of the element the reader stands on, trimmed, leaving the reader on its end, as
// readElementText gives it; `storage` is reused from element to element, so that most texts
// cost no allocation. A child element is an error for a key and skipped in a value.
QStringView ElementText(QXmlStreamReader& xml, QString& storage, bool childIsError) {
  storage.resize(0);
  for (;;) {
    switch (xml.readNext()) {
      case QXmlStreamReader::Characters:
      case QXmlStreamReader::EntityReference:
        storage += xml.text();
        break;
      case QXmlStreamReader::StartElement:
        if (childIsError) {
          xml.raiseError(QStringLiteral("Expected character data."));
          return {};
        }
        xml.skipCurrentElement();
        break;
      case QXmlStreamReader::EndElement:
      case QXmlStreamReader::Invalid:
      case QXmlStreamReader::EndDocument:
        return QStringView(storage).trimmed();
      default:
        break;
    }
  }
}

// Reads one entry's dictionary, the reader standing on its "<dict>".
EntryZones ReadEntry(QXmlStreamReader& xml) {
  EntryZones zones;
  QString storage;
  enum class Property { Other, CqZone, ItuZone, GmtOffset } property = Property::Other;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"key") {
      const QStringView name = ElementText(xml, storage, true);
      property = name == u"CQZone"      ? Property::CqZone
                 : name == u"ITUZone"   ? Property::ItuZone
                 : name == u"GMTOffset" ? Property::GmtOffset
                                        : Property::Other;
      continue;
    }
    if (property == Property::Other || xml.name() == u"dict" || xml.name() == u"array") {
      // A value that no column needs is passed over without taking its text.
      xml.skipCurrentElement();
    } else {
      const QStringView value = ElementText(xml, storage, false);
      bool ok = false;
      if (property == Property::CqZone) {
        const int number = value.toInt(&ok);
        if (ok) zones.CqZone = number;
      } else if (property == Property::ItuZone) {
        const int number = value.toInt(&ok);
        if (ok) zones.ItuZone = number;
      } else {
        // Always with "." as the separator; an offset beyond a day is no offset.
        const double number = value.toDouble(&ok);
        if (ok && std::abs(number) <= 24) zones.UtcOffset = number;
      }
    }
    property = Property::Other;
  }
  return zones;
}

// Reads the outer dictionary of key and entry pairs, the reader standing on its "<dict>".
void ReadEntries(QXmlStreamReader& xml, CountryFileZones& out) {
  std::string key;
  QString storage;
  bool haveKey = false;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"key") {
      key = ElementText(xml, storage, true).toUtf8().toStdString();
      haveKey = true;
    } else if (xml.name() == u"dict" && haveKey) {
      out.ByKey.try_emplace(key, ReadEntry(xml));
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
  // The whole file in one read: the reader then decodes it in one piece, not chunk by chunk.
  const QByteArray bytes = file.readAll();
  QXmlStreamReader xml(bytes);
  // A property list uses no namespaces.
  xml.setNamespaceProcessing(false);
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
