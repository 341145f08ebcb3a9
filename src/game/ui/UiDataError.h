#pragma once
// A page or theme file that fails its checks: what() names the file, the page, the element and
// the field at fault, for example
//   data/ui/store.json: page "StorePage", element "StoreCloseButton", field "button.style": unknown style "primry"
#include <stdexcept>
#include <string>

namespace game {

class UiDataError : public std::runtime_error {
 public:
  UiDataError(std::string file, std::string page, std::string element, std::string field, const std::string& problem)
      : std::runtime_error(Compose(file, page, element, field, problem)),
        file_(std::move(file)),
        page_(std::move(page)),
        element_(std::move(element)),
        field_(std::move(field)) {}

  const std::string& file() const { return file_; }
  const std::string& page() const { return page_; }
  const std::string& element() const { return element_; }
  const std::string& field() const { return field_; }

 private:
  static std::string Compose(const std::string& file, const std::string& page, const std::string& element,
                             const std::string& field, const std::string& problem) {
    std::string s = file + ":";
    if (!page.empty()) s += " page \"" + page + "\",";
    if (!element.empty()) s += " element \"" + element + "\",";
    if (!field.empty()) s += " field \"" + field + "\":";
    return s + " " + problem;
  }
  std::string file_, page_, element_, field_;
};

}  // namespace game
