/*
 * Builds the persisted state as one JSON text by string concatenation, with no parser or tree.
 * generated_state works out how many lists the items need, writes the single folder, each list,
 * each item, and then the fixed top-level fields. item and list each return one "key":{...} member
 * whose fields come only from the index, so a given count always yields the same text.
 */
#include "bench/generated_state.h"

#include <cstdio>

namespace vindle::bench {
namespace {

constexpr int kItemsPerList = 200;
constexpr long long kStamp = 1767225600000;  // 2026-01-01, in milliseconds

std::string item(int n, int list) {
  char due[16];
  // Month and day cycle with n. For n = 13 that is 1 + 13 % 12 = 2 and 1 + 13 % 28 = 14, giving
  // "2026-02-14"; the ten characters and the terminator fit in 16.
  std::snprintf(due, sizeof due, "2026-%02d-%02d", 1 + n % 12, 1 + n % 28);
  const std::string id = "it" + std::to_string(n);
  std::string out = "\"" + id + "\":{\"id\":\"" + id + "\",\"listId\":\"ls" + std::to_string(list) +
                    "\",\"title\":\"Tarea número " + std::to_string(n) +
                    " con un título de largo normal\",\"done\":" + (n % 3 == 0 ? "true" : "false") +
                    ",\"status\":\"" + (n % 3 == 0 ? "done" : "todo") + "\",\"due\":";
  // Items 0, 4, 8 and so on get a null due date instead of a string.
  out += n % 4 == 0 ? "null" : "\"" + std::string(due) + "\"";
  out += ",\"time\":\"\",\"prio\":" + std::to_string(n % 4) +
         ",\"desc\":\"Detalle breve de la tarea, con acentos: ñandú, camión.\",\"subs\":[{\"t\":"
         "\"Primer paso\",\"done\":true},{\"t\":\"Segundo paso\",\"done\":false}],\"files\":[],"
         "\"amount\":null,\"client\":\"\",\"kind\":\"out\",\"cat\":\"\",\"meal\":\"\",\"repeat\":"
         "\"\",\"log\":[],\"link\":\"\",\"people\":0,\"remind\":\"\",\"device\":\"win\","
         "\"createdAt\":" + std::to_string(kStamp + n) +
         ",\"updatedAt\":" + std::to_string(kStamp + 2 * n) + "}";
  return out;
}

std::string list(int n) {
  const std::string id = "ls" + std::to_string(n);
  return "\"" + id + "\":{\"name\":\"Lista " + std::to_string(n) +
         "\",\"type\":\"tareas\",\"icon\":\"listTodo\",\"color\":\"violeta\",\"folderId\":\"fd0\","
         "\"id\":\"" + id + "\",\"order\":" + std::to_string(n) +
         ",\"updatedAt\":" + std::to_string(kStamp) + "}";
}

}  // namespace

std::string generated_state(int items) {
  // Rounds up, so 201 items need 2 lists. With 0 items both maps stay empty.
  const int lists = items / kItemsPerList + (items % kItemsPerList ? 1 : 0);
  std::string data = "{\"folders\":{\"fd0\":{\"id\":\"fd0\",\"name\":\"Trabajo\",\"open\":true,"
                     "\"order\":0,\"updatedAt\":" + std::to_string(kStamp) + "}},\"lists\":{";
  for (int l = 0; l < lists; ++l) data += (l ? "," : "") + list(l);
  data += "},\"items\":{";
  data.reserve(data.size() + static_cast<std::size_t>(items) * 560);
  for (int n = 0; n < items; ++n) {
    if (n) data += ",";
    // Item 399 goes to ls1; the count rounded up above guarantees that this list exists.
    data += item(n, n / kItemsPerList);
  }
  data += "},\"notes\":{}}";
  return "{\"data\":" + data +
         ",\"settings\":{},\"account\":null,\"stage\":\"app\",\"localOnly\":true,"
         "\"collapsed\":false,\"listMode\":{},\"focus\":{},\"timers\":[],\"focusLog\":{}}";
}

}  // namespace vindle::bench
