/*
 * Turns the text form of an exchange layout into a role for each field, and back again. Parse
 * splits the text at blanks, checks the number of words, then gives each word a role by its place
 * in the list, throwing std::invalid_argument on text it can't accept. Words writes the roles back
 * as text that Parse reads to the same roles, and NoSerialMessage quotes that text.
 */
#include "engine/exchange_layout.h"

#include <stdexcept>
#include <vector>

#include "engine/text.h"

namespace talmiro {

namespace {

bool IsWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The words of a list, split at blanks and tabs.
std::vector<std::string_view> SplitWords(std::string_view text) {
    // The views point into text, so its characters must outlive the list.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        const std::size_t begin = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
        // Blanks at the end leave begin at the end of text; without this test they would add an
        // empty word.
        if (at > begin) words.push_back(text.substr(begin, at - begin));
    }
    return words;
}

}  // namespace

ExchangeLayout ExchangeLayout::Parse(std::string_view words) {
    const std::vector<std::string_view> list = SplitWords(words);
    if (list.empty())
        throw std::invalid_argument(
            "the exchange layout is empty: give the words of its fields, such as \"rst serial\"");
    // Checked before the loop below, which uses the word's place as the index into roles_.
    if (list.size() > static_cast<std::size_t>(kMaxFields))
        throw std::invalid_argument("an exchange layout has at most " + std::to_string(kMaxFields) +
                                    " fields; \"" + std::string(words) + "\" has " +
                                    std::to_string(list.size()));
    ExchangeLayout layout;
    layout.roles_.fill(ExchangeRole::Plain);
    layout.count_ = static_cast<int>(list.size());
    // -1 stands for no serial field, and lets the loop tell a second serial from the first.
    layout.serial_ = -1;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const std::string_view word = list[k];
        for (char c : word)
            if (!IsWordCharacter(c))
                throw std::invalid_argument(
                    "\"" + std::string(word) +
                    "\" is not a word of an exchange layout: its words are rst, serial, or - (or "
                    "any other word of letters and digits) for a plain field, separated by blanks");
        // Case doesn't matter: "Rst" is a report. A word that matches neither name keeps the Plain
        // set above, so "RST serial name" gives Rst, Serial, Plain.
        const std::string upper = UpperCase(word);
        if (upper == "RST") {
            layout.roles_[k] = ExchangeRole::Rst;
        } else if (upper == "SERIAL") {
            if (layout.serial_ >= 0)
                throw std::invalid_argument("an exchange layout has one serial field at most; \"" +
                                            std::string(words) + "\" has more");
            layout.roles_[k] = ExchangeRole::Serial;
            layout.serial_ = static_cast<int>(k);
        }
    }
    return layout;
}

// A plain field's own word isn't kept: "RST name" comes back as "rst -".
std::string ExchangeLayout::Words() const {
    std::string words;
    for (int k = 0; k < count_; ++k) {
        if (k > 0) words += ' ';
        switch (Role(k)) {
            case ExchangeRole::Rst:
                words += "rst";
                break;
            case ExchangeRole::Serial:
                words += "serial";
                break;
            case ExchangeRole::Plain:
                words += '-';
                break;
        }
    }
    return words;
}

std::string NoSerialMessage(const ExchangeLayout& layout) {
    return "the exchange layout \"" + layout.Words() +
           "\" has no serial field, so the records can't be ordered by serial sent";
}

}  // namespace talmiro
