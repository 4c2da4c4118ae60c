/*
 * Tests that stored thumbnails, kept as a bitmap header, colour table and pixels in one run of
 * bytes, become Windows bitmaps, and that a drawing's thumbnail and dwg export can be had from the
 * saved file. The conversion tests build such bytes by hand, with header fields that may
 * contradict the pixels, and read the result back from the bitmap's memory. The drawing tests send
 * the same bytes through a save. Bitmaps returned by the functions under test are deleted by the
 * caller.
 */
#include "DwxSupport.h"

#include <cstring>
#include <vector>

#include "Thumbnail.h"

namespace {

// The header fields are written as given and not checked against the pixels, so a test can claim a
// wrong image size. The colour table takes 4 bytes per colour and stays zero: with two colours the
// pixels start at 40 + 8 = 48.
std::vector<uint8_t> dib(int width, int height, int bits, uint32_t compression, uint32_t imageSize,
                         uint32_t colors, const std::vector<uint8_t>& pixels) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biCompression = compression;
  header.biSizeImage = imageSize;
  header.biClrUsed = colors;
  std::vector<uint8_t> bytes(sizeof header + 4 * colors, 0);
  std::memcpy(bytes.data(), &header, sizeof header);
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

std::vector<uint8_t> pixelsOf(HBITMAP bitmap) {
  DIBSECTION section{};
  // GetObjectW fills the whole DIBSECTION only for a bitmap with directly readable bits; anything
  // else gives an empty result.
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section)
    return {};
  auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
  // Uses the stored row width, padding included, and copies the bytes so that the bitmap can be
  // deleted afterwards.
  return std::vector<uint8_t>(bits, bits + section.dsBm.bmWidthBytes * section.dsBm.bmHeight);
}

// Two rows of four pixels: a run of four 7s and an end of line, then three literal bytes with one
// byte of padding to an even length, a run of one 9 and the end of the bitmap.
const std::vector<uint8_t> kRunLength = {4, 7, 0, 0, 0, 3, 'a', 'b', 'c', 0, 1, 9, 0, 1};

TEST(ThumbnailTest, RunLengthBitsAreDecoded) {
  std::vector<uint8_t> bytes = dib(4, 2, 8, BI_RLE8, 0, 2, kRunLength);
  HBITMAP bitmap = dwxBitmapFromDib(bytes.data(), bytes.size());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(pixelsOf(bitmap), (std::vector<uint8_t>{7, 7, 7, 7, 'a', 'b', 'c', 9}));
  DeleteObject(bitmap);
  EXPECT_EQ(bytes, dib(4, 2, 8, BI_RLE8, 0, 2, kRunLength)) << "the stored bitmap is never changed";
}

TEST(ThumbnailTest, MalformedBitmapsGiveNothing) {
  // Each entry breaks one rule of a small bitmap: five pixels in a row of four, two line ends for
  // a single row, data without an end code, or 7 bytes claimed where two rows of four need 8.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a run past the row", dib(4, 2, 8, BI_RLE8, 0, 2, {5, 7, 0, 1})},
      {"literal past the row", dib(4, 2, 8, BI_RLE8, 0, 2, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1})},
      {"lines past the height", dib(4, 1, 8, BI_RLE8, 0, 2, {0, 0, 0, 0, 0, 1})},
      {"no end of bitmap", dib(4, 2, 8, BI_RLE8, 0, 2, {4, 7})},
      {"8-bit image size below the rows", dib(4, 2, 8, BI_RGB, 7, 2, std::vector<uint8_t>(8, 1))},
      {"cut header", std::vector<uint8_t>(10, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dwxBitmapFromDib(c.bytes.data(), c.bytes.size()), nullptr) << c.what;
}

TEST(ThumbnailTest, TrueColourWithShortImageSizeIsStillConverted) {
  // A row of two 24-bit pixels has 6 bytes, padded to 8, so two rows take 16 bytes while the
  // header claims 3. Unlike the 8-bit case, this is accepted.
  std::vector<uint8_t> pixels(2 * 8, 0x55);
  std::vector<uint8_t> bytes = dib(2, 2, 24, BI_RGB, 3, 0, pixels);
  HBITMAP bitmap = dwxBitmapFromDib(bytes.data(), bytes.size());
  ASSERT_NE(bitmap, nullptr);
  // Only the image size that the header claims is copied.
  std::vector<uint8_t> read = pixelsOf(bitmap);
  // Three bytes are copied, and the fourth stays zero although the source holds 0x55 there.
  EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 4), (std::vector<uint8_t>{0x55, 0x55, 0x55, 0}));
  DeleteObject(bitmap);

  // A header that claims more bits than the bytes hold: only what is held
  // is copied (the sanitizers see any read past it).
  std::vector<uint8_t> claiming = dib(64, 64, 24, BI_RGB, 64 * 192, 0, std::vector<uint8_t>(16, 0x11));
  bitmap = dwxBitmapFromDib(claiming.data(), claiming.size());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(pixelsOf(bitmap)[15], 0x11);
  EXPECT_EQ(pixelsOf(bitmap)[16], 0);
  DeleteObject(bitmap);
}

class DwxThumbnailTest : public DwxScratchTest {};

TEST_F(DwxThumbnailTest, SavedThumbnailComesBackFromTheObjectAndTheFile) {
  IDwx* dwx = IDwx::create();
  SampleDrawing plain = makeSampleDrawing();
  ASSERT_EQ(dwx->save(folder().c_str(), L"plain.dwx", plain.database, true), kDwxDone);
  // A drawing without a thumbnail gives null from both the object and the file, as does a file
  // that is not there.
  EXPECT_EQ(dwx->thumbnail(), nullptr);
  EXPECT_EQ(qvDwxThumbnail((folder() + L"plain.dwx").c_str()), nullptr);
  EXPECT_EQ(qvDwxThumbnail((folder() + L"missing.dwx").c_str()), nullptr);

  SampleDrawing pictured = makeSampleDrawing();
  // The run-length form is stored, so both ways back have to decode it.
  pictured.database->setThumbnailBitmap(dib(4, 2, 8, BI_RLE8, 0, 2, kRunLength));
  ASSERT_EQ(dwx->save(folder().c_str(), L"pictured.dwx", pictured.database, true), kDwxDone);
  HBITMAP fromObject = dwx->thumbnail();
  HBITMAP fromFile = qvDwxThumbnail((folder() + L"pictured.dwx").c_str());
  ASSERT_NE(fromObject, nullptr);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(pixelsOf(fromObject), pixelsOf(fromFile));
  DeleteObject(fromObject);
  DeleteObject(fromFile);
  IDwx::destroy(dwx);
  // Destroying null is allowed; fixtures and tests may rely on it after an early destroy.
  IDwx::destroy(nullptr);
}

TEST_F(DwxThumbnailTest, ExportWritesADrawingFileOnlyFromAReadableDrawing) {
  std::wstring target = wide("out.dwg");
  EXPECT_FALSE(qvDwxExport((folder() + L"missing.dwx").c_str(), target.c_str(), OdDb::kDHL_CURRENT));
  // The failed export must not leave an empty target behind.
  EXPECT_FALSE(gPathFileExists(target.c_str()));

  IDwx* dwx = IDwx::create();
  SampleDrawing sample = makeSampleDrawing();
  ASSERT_EQ(dwx->save(folder().c_str(), L"s.dwx", sample.database, false), kDwxDone);
  IDwx::destroy(dwx);
  // The drawing object is already destroyed, so the export works from the file alone.
  ASSERT_TRUE(qvDwxExport((folder() + L"s.dwx").c_str(), target.c_str(), OdDb::vAC24));
  OdDbDatabase read;
  ASSERT_EQ(read.readDwgFile(target.c_str()), eOk);
  EXPECT_FALSE(read.getOdDbObjectId(sample.line.getHandle()).isNull());
  // The save was told not to take the database, so it is deleted here.
  delete sample.database;
}

}  // namespace
