#pragma once
// unpackraw: a packed image file (two 12-bit values in three bytes) to a FITS file of
// 66,240 bytes: one 2880-byte primary header of eleven cards, then 31,680 big-endian
// 16-bit values, each packed value times 8, in file order (192 values to a row).
//
// When the image has a card file beside it (IN.hdr, files/frame_header.h), its cards go
// into the header after the fixed ones, before END, behind a COMMENT on the values'
// scale; the header then takes as many 2880-byte records as its cards need. Which cards
// are copied is card_copy.h's choice; each line left out is named on the console.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "tools/common/scale_comment.h"
#include "tools/common/tool_io.h"

namespace ccd::tools {

inline constexpr size_t fits_record_bytes = 2880;
inline constexpr size_t fits_card_bytes = 80;
inline constexpr size_t unpacked_fits_bytes = 66240;

namespace unpackraw_text {
inline constexpr const char* usage = "\n\n Somente dois argumentos de entrada \n\n";
inline constexpr const char* no_input = "\n\n Nao existe arquivo de entrada!!!!!!\n\n";
inline constexpr const char* input_not_regular =
    "\n\n Entrada nao e arquivo comum (diretorio, fila ou dispositivo)!!!!!!\n\n";
inline constexpr const char* input_too_short =
    "\n\n Arquivo de entrada curto demais: nao e imagem compactada!!!!!!\n\n";
inline constexpr const char* input_is_fits =
    "\n\n Entrada e arquivo FITS, nao imagem compactada (argumentos trocados?)!!!!!!\n\n";
inline constexpr const char* same_file = "\n\n Entrada e saida sao o mesmo arquivo!!!!!!\n\n";
inline constexpr const char* cannot_write =
    "\n\n Nao foi possivel gravar o arquivo de saida!!!!!!\n\n";
inline constexpr const char* output_is_card_file =
    "\n\n Saida e o arquivo de cartoes da entrada!!!!!!\n\n";
// Warnings about the input's card file; the conversion goes on without what they name.
// The line number counts from 1; the name is the card file's. Twenty lines left out are
// named, the rest counted.
inline constexpr const char* card_not_a_card =
    "Aviso: linha %d de %s ignorada: nao e cartao FITS\n";
inline constexpr const char* card_describes_data =
    "Aviso: linha %d de %s ignorada: %s descreve os dados\n";
inline constexpr const char* card_bad_value =
    "Aviso: linha %d de %s ignorada: valor de %s fora das regras FITS\n";
inline constexpr const char* card_more_lines = "Aviso: mais %zu linhas de %s ignoradas\n";
inline constexpr const char* card_file_not_regular =
    "Aviso: %s nao e arquivo comum: cartoes nao copiados\n";
inline constexpr const char* card_file_unreadable =
    "Aviso: %s nao pode ser lido: cartoes nao copiados\n";
inline constexpr const char* card_file_too_long =
    "Aviso: %s passa de %zu bytes: cartoes nao copiados\n";
}  // namespace unpackraw_text

enum class UnpackStatus { converted, input_too_short, write_failed };

// The eleven header cards, without their trailing spaces.
extern const std::array<const char*, 11> unpackraw_cards;

// Converts the first 47,520 bytes of a packed image into FITS. An input shorter than
// that writes nothing and gives input_too_short.
UnpackStatus unpack_to_fits(std::span<const uint8_t> packed, ByteSink& fits);
// The same with the cards copied from a card file (80 characters each, chosen by
// cards_to_copy): after the fixed cards but END come unpackraw_scale_comment and the
// cards, then END, and spaces to the end of the header's last record.
UnpackStatus unpack_to_fits(std::span<const uint8_t> packed,
                            std::span<const std::string> copied_cards, ByteSink& fits);

// The whole program: arguments after the program's name; returns the exit status.
int run_unpackraw(const std::vector<std::string>& arguments, const ToolConsole& console);

}  // namespace ccd::tools
