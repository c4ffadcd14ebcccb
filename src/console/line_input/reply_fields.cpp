/*
 * Turns a typed reply into one value per requested field, working left to right. Each scanner
 * reads one field from a start index and hands back its value, the separator found after it and
 * the index where the next field starts. The conversion loop passes that index on and checks the
 * separator against the field's place in the list. One mismatch refuses the whole reply, so the
 * caller gets either all values or none.
 */
#include "console/line_input/reply_fields.h"

#include <tuple>
#include <utility>

#include "numeric/arithmetic_choice.h"
#include "numeric/number_scan.h"

namespace vortanex {
namespace {

bool is_field_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::size_t skip_field_blanks(std::string_view reply, std::size_t position) {
  while (position < reply.size() && is_field_blank(reply[position])) ++position;
  return position;
}

// The separator after a field, and where the next field starts.
std::pair<FieldSeparator, std::size_t> read_separator(std::string_view reply, std::size_t position) {
  // Blanks before the separator are skipped, but a comma is consumed alone: blanks after it are
  // left to the next field's scan.
  position = skip_field_blanks(reply, position);
  if (position >= reply.size()) return {FieldSeparator::end, position};
  if (reply[position] == ',') return {FieldSeparator::comma, position + 1};
  return {FieldSeparator::other, position};
}

}  // namespace

// With the reply "a,b" ,c the closing quote is at index 4, so the text is a,b; the comma at 6 is
// the separator and the next field starts at 7.
TextFieldScan scan_text_field(std::string_view reply, std::size_t start) {
  TextFieldScan field;
  std::size_t position = skip_field_blanks(reply, start);
  if (position < reply.size() && reply[position] == '"') {
    const std::size_t close = reply.find('"', position + 1);
    // Without a closing quote the text runs to the end of the reply, commas included.
    const std::size_t stop = close == std::string_view::npos ? reply.size() : close;
    field.text = Text(reply.substr(position + 1, stop - position - 1));
    position = close == std::string_view::npos ? reply.size() : close + 1;
  } else {
    // Quotes further inside an unquoted field are ordinary characters; an empty field gives an
    // empty text.
    const std::size_t comma = reply.find(',', position);
    const std::size_t stop = comma == std::string_view::npos ? reply.size() : comma;
    std::string_view text = reply.substr(position, stop - position);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    field.text = Text(text);
    position = stop;
  }
  std::tie(field.separator, field.next) = read_separator(reply, position);
  return field;
}

RealFieldScan scan_real_field(std::string_view reply, std::size_t start, Arithmetic arithmetic) {
  const ScanResult number = scan_number(reply, start, arithmetic);
  RealFieldScan field;
  field.value = on_arithmetic(arithmetic, [&]<typename Number>() { return round_to_real(Number(number.value)); });
  std::tie(field.separator, field.next) = read_separator(reply, number.end);
  return field;
}

std::optional<std::vector<FieldValue>> convert_reply(std::string_view reply, std::span<const FieldKind> kinds,
                                                     Arithmetic arithmetic) {
  std::vector<FieldValue> values;
  values.reserve(kinds.size());
  std::size_t position = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    FieldSeparator separator = FieldSeparator::end;
    if (kinds[i] == FieldKind::text) {
      TextFieldScan field = scan_text_field(reply, position);
      values.emplace_back(std::move(field.text));
      separator = field.separator;
      position = field.next;
    } else {
      const RealFieldScan field = scan_real_field(reply, position, arithmetic);
      values.emplace_back(field.value);
      separator = field.separator;
      position = field.next;
    }
    const bool last = i + 1 == kinds.size();
    // For two fields, a reply with one ends where a comma is due, and a third leaves a comma where
    // the end is due; both are refused.
    if (separator != (last ? FieldSeparator::end : FieldSeparator::comma)) return std::nullopt;
  }
  return values;
}

}  // namespace vortanex
