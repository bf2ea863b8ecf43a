// Decoding an image file through WIC into a 32-bit bitmap.
#include "ImageFile.h"

#include "framework/ComRef.h"
#include "framework/Graphic.h"

#include <wincodec.h>

#include <cstring>

// Decodes the first frame of an image file through WIC, converts it to 32-bit BGRA and copies it
// row by row into a new bitmap. Factory, decoder, frame and converter are built in that order,
// each from the ones before. A failed step, a side of 0 or one above 32768 gives null, so callers
// must test the result.
std::unique_ptr<TBitmapGraphic> LoadWICImageFromFile(const String& fileName)
{
    // The result is kept because only a successful call, S_FALSE included, may be balanced by
    // CoUninitialize below.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::unique_ptr<TBitmapGraphic> result;
    {
        // These references live in an inner block so that they are released before CoUninitialize
        // runs.
        TComRef<IWICImagingFactory> factory;
        TComRef<IWICBitmapDecoder> decoder;
        TComRef<IWICBitmapFrameDecode> frame;
        TComRef<IWICFormatConverter> converter;
        UINT width = 0, height = 0;
        // The && chain stops at the first failure, so no call uses an interface that an earlier
        // step did not deliver.
        if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                         factory.PutVoid())) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(WStr(fileName), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, decoder.Put())) &&
            SUCCEEDED(decoder->GetFrame(0, frame.Put())) && SUCCEEDED(factory->CreateFormatConverter(converter.Put())) &&
            SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                            nullptr, 0.0, WICBitmapPaletteTypeCustom)) &&
            SUCCEEDED(converter->GetSize(&width, &height)) && width > 0 && height > 0 && width <= 32768 &&
            height <= 32768) {
            auto graphic = std::make_unique<TBitmapGraphic>();
            TBitmap& bitmap = graphic->Bitmap();
            bitmap.SetPixelFormat(TPixelFormat::pf32bit);
            bitmap.SetSize(static_cast<int>(width), static_cast<int>(height));
            // Four bytes a pixel with no padding: a width of 3 gives 12 bytes.
            const UINT stride = width * 4;
            std::vector<BYTE> row(stride);
            bool ok = true;
            // Reads one line at a time and places it through ScanLine, so nothing here depends on
            // how the bitmap orders its rows in memory.
            for (UINT y = 0; y < height && ok; ++y) {
                const WICRect line{0, static_cast<INT>(y), static_cast<INT>(width), 1};
                ok = SUCCEEDED(converter->CopyPixels(&line, stride, stride, row.data()));
                if (ok)
                    std::memcpy(bitmap.ScanLine(static_cast<int>(y)), row.data(), stride);
            }
            // If a row fails, as in a truncated file, the partly filled bitmap is dropped and the
            // result stays null.
            if (ok)
                result = std::move(graphic);
        }
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return result;
}
