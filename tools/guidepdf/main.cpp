// corvane-guidepdf: lays out a Markdown file as an A4 PDF document, for the operator's guide.
//   corvane-guidepdf SOURCE.md OUTPUT.pdf TITLE
// Run it with QT_QPA_PLATFORM=offscreen where there is no display.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdio>

namespace {

// Scales down each picture wider than the text, keeping its proportions. Picture sizes count in
// pixels of 96 per inch, which the layout turns into the writer's units.
void FitPictures(QTextDocument& document, int resolution) {
  const qreal textWidth =
      (document.pageSize().width() - 2 * document.documentMargin()) * 96.0 / resolution;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      QTextImageFormat format = fragment.fragment().charFormat().toImageFormat();
      if (!format.isValid()) continue;
      const QImage image =
          document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
      if (image.isNull() || image.width() <= textWidth) continue;
      const qreal scale = textWidth / image.width();
      format.setWidth(image.width() * scale);
      format.setHeight(image.height() * scale);
      QTextCursor cursor(&document);
      cursor.setPosition(fragment.fragment().position());
      cursor.setPosition(fragment.fragment().position() + fragment.fragment().length(),
                         QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);  // text layout needs the fonts of a platform
  if (argc != 4) {
    std::fputs("usage: corvane-guidepdf SOURCE.md OUTPUT.pdf TITLE\n", stderr);
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);

  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "corvane-guidepdf: cannot read %s: %s\n", argv[1],
                 qPrintable(file.errorString()));
    return 1;
  }
  QFile::remove(output);  // a failed run leaves no old document behind that looks new
  {
    QPdfWriter writer(output);
    writer.setTitle(QString::fromLocal8Bit(argv[3]));
    writer.setCreator(QStringLiteral("corvane-guidepdf"));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);

    QTextDocument document;
    // Pictures named in the text are found next to the source.
    document.setMetaInformation(
        QTextDocument::DocumentUrl,
        QUrl::fromLocalFile(QFileInfo(source).absolutePath() + QLatin1Char('/')).toString());
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    // Without ligatures, so that "fi" stays two letters for search and text extraction.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    // Laid out in the writer's own units, so that point sizes are true on paper.
    document.documentLayout()->setPaintDevice(&writer);
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.setMarkdown(QString::fromUtf8(file.readAll()));
    FitPictures(document, writer.resolution());
    document.print(&writer);
  }
  if (QFileInfo(output).size() == 0) {
    std::fprintf(stderr, "corvane-guidepdf: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
