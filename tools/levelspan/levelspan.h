#pragma once
// levelspan: rescales the values of a two-dimensional 16-bit FITS image so that the
// smallest becomes 1 and the largest 32767, keeping the header but for the cards the
// rescale makes untrue (below): the COMMENT card unpackraw writes on the values' scale
// (tools/common/scale_comment.h) then says how the counts were rescaled.
//
// The input must begin with the five mandatory cards SIMPLE = T, BITPIX = 16,
// NAXIS = 2, NAXIS1, NAXIS2 (axis lengths 1..32767); the header ends at the END card
// found on the 80-byte card boundaries, and the data start at the next multiple of
// 2880 bytes. Values are the standard's big-endian signed 16-bit integers; with
// BZERO = 32768 and BSCALE = 1 among the cards before END (how FITS holds unsigned 16-bit
// values) they are unsigned, 0..65535, and the rescaled values are stored the same way,
// so that the unchanged header still says what they are. Any other BZERO than 0, or
// BSCALE than 1, is refused. A BLANK card marks the stored value of undefined pixels:
// they are left out of the levels and stay undefined, unless that value is one the
// rescaled values can take (then the file is refused). A BLANK integer beyond 16 bits
// marks no pixel; one that is no integer is refused.
//
// The header cards that would say something untrue of the rescaled values change in
// their places: DATAMIN and DATAMAX give the new range, and CHECKSUM and DATASUM,
// which no longer add up, become comments that say they were taken out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "tools/common/tool_io.h"

namespace ccd::tools {

namespace levelspan_text {
inline constexpr const char* usage =
    "\n\nLinha de Comando:- levelspan arquivo.inp arquivo.out \n\n";
inline constexpr const char* same_name = "\n\n O nome dos arquivos devem ser diferentes \n\n";
inline constexpr const char* max_min = "Max=%d  Min=%d\n";
inline constexpr const char* transforming = "Transformando %s ...\n";
inline constexpr const char* progress = "Dim=%3lukb";
inline constexpr const char* progress_clear = "            ";
inline constexpr const char* no_input = "\n\n Nao existe arquivo de entrada \n\n";
inline constexpr const char* input_not_regular =
    "\n\n A entrada nao e arquivo comum (diretorio, fila ou dispositivo) \n\n";
inline constexpr const char* not_image =
    "\n\n O arquivo de entrada nao e imagem FITS de 2 eixos e 16 bits \n\n";
inline constexpr const char* bad_axes = "\n\n Dimensoes da imagem invalidas \n\n";
inline constexpr const char* no_end = "\n\n Cabecalho FITS sem END \n\n";
inline constexpr const char* short_data = "\n\n Faltam dados da imagem no arquivo \n\n";
inline constexpr const char* unsupported_scaling =
    "\n\n Escala dos dados nao suportada: so BZERO = 0 ou 32768 com BSCALE = 1 \n\n";
inline constexpr const char* blank_in_range =
    "\n\n BLANK e um valor que os dados transformados podem ter \n\n";
inline constexpr const char* flat_image =
    "\n\n Todos os valores sao iguais: nada a transformar \n\n";
inline constexpr const char* cannot_write = "\n\n Nao foi possivel gravar o arquivo de saida \n\n";
}  // namespace levelspan_text

inline constexpr int32_t fits_axis_maximum = 32767;
// The longest header searched for its END card.
inline constexpr size_t fits_header_limit = 2880 * 1000;

enum class FitsStatus {
  ok,
  not_image,
  bad_axes,
  no_end,
  unsupported_scaling,  // BZERO other than 0 or 32768, BSCALE other than 1, or not numbers
  blank_in_range,       // a BLANK value that a rescaled value could take
  short_data,
  flat_image
};

struct FitsImage {
  int32_t imagx = 0;       // NAXIS1
  int32_t imagy = 0;       // NAXIS2
  size_t data_offset = 0;  // bloco: the first data byte; everything before is header
  // BZERO = 32768: a value is its stored word with the top bit flipped, which is the
  // stored signed number plus 32768.
  bool unsigned_values = false;
  // BLANK: the stored word of an undefined pixel, if the header names one.
  std::optional<uint16_t> blank;
  size_t data_bytes() const { return static_cast<size_t>(imagx) * imagy * 2; }
  // What a value adds to its stored signed number: BZERO.
  int32_t zero() const { return unsigned_values ? 32768 : 0; }
};

struct LevelSpan {
  FitsStatus status = FitsStatus::ok;
  FitsImage image;
  // The largest and smallest value, as the header says to read them (signed, or unsigned
  // with BZERO = 32768), of the pixels that are not BLANK.
  int32_t maximo = 0;
  int32_t minimo = 0;
};

// Reads the header of the (possibly partial) file: the five cards, the axis lengths,
// the data start and BZERO and BSCALE. Data length is not checked here.
FitsStatus parse_fits_header(std::span<const uint8_t> file, FitsImage& image);

// The header checks, the data length and the first pass (smallest and largest value).
LevelSpan measure_levels(std::span<const uint8_t> file);

// The progress figure after groups_done groups of imagy values: the output size so far
// in kilobytes.
uint64_t progress_kb(const FitsImage& image, uint64_t groups_done);

// The second pass: the header bytes (unpackraw's scale comment, DATAMIN, DATAMAX,
// CHECKSUM and DATASUM rewritten), then every value v as (v - minimo) * alfa + 1
// truncated, alfa = 32766 / (maximo - minimo), stored as the header says (unsigned values
// with the top bit flipped), a BLANK word as it was, then zero bytes to the end of the
// last 2880-byte record. progress (may be empty) is called after each
// of the imagx groups with progress_kb.
enum class RescaleStatus { written, write_failed };
RescaleStatus write_rescaled(std::span<const uint8_t> file, const LevelSpan& levels, ByteSink& out,
                             const std::function<void(uint64_t)>& progress);

// The whole program: arguments after the program's name; returns the exit status.
int run_levelspan(const std::vector<std::string>& arguments, const ToolConsole& console);

}  // namespace ccd::tools
