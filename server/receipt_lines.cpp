#include "server/receipt_lines.h"

#include <cstdio>

namespace ostrel::server {

namespace {

constexpr int kLinesPerReceipt = 6;  // header, three items, total, payment
// Receipt numbers run from 1 to 999999 and round again; each till starts its
// sequence at an offset of its own (the offset times any difference of till
// numbers up to 9 stays short of a whole turn, so tills 1 to 10 never
// coincide).
constexpr std::int64_t kReceiptNumbers = 999'999;
constexpr std::int64_t kTillOffset = 104'729;

struct Item {
    const char* name;
    int cents;
};

constexpr Item kItems[] = {
    {"COFFEE", 250},     {"TEA", 190},          {"BREAD", 145},     {"MILK 1L", 109},
    {"APPLES 1KG", 239}, {"NEWSPAPER", 180},    {"WATER 0.5L", 99}, {"CHOCOLATE", 159},
    {"SANDWICH", 420},   {"BATTERIES AA", 599}, {"CHEESE", 375},    {"JUICE 1L", 215},
};

// A small mixing hash, so items look random but never change for a given n.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

const Item& itemOf(int till, std::int64_t receipt, int slot) {
    const std::uint64_t h = mix(static_cast<std::uint64_t>(receipt) * 31 + slot * 7 + till * 1009);
    return kItems[h % std::size(kItems)];
}

int quantityOf(int till, std::int64_t receipt, int slot) {
    return 1 + static_cast<int>(mix(static_cast<std::uint64_t>(receipt) * 17 + slot + till) % 3);
}

std::string money(int cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    return text;
}

}  // namespace

std::string receiptLine(int till, std::int64_t n) {
    if (n < 0) n = 0;
    const std::int64_t receipt = n / kLinesPerReceipt;
    const int line = static_cast<int>(n % kLinesPerReceipt);
    char text[96];
    if (line == 0) {
        const std::int64_t number =
            (receipt + static_cast<std::int64_t>(till) * kTillOffset) % kReceiptNumbers + 1;
        std::snprintf(text, sizeof text, "TILL %d  RECEIPT %06lld", till,
                      static_cast<long long>(number));
        return text;
    }
    if (line <= 3) {
        const Item& item = itemOf(till, receipt, line);
        const int quantity = quantityOf(till, receipt, line);
        std::snprintf(text, sizeof text, "%-14s %d x %6s %7s", item.name, quantity,
                      money(item.cents).c_str(), money(item.cents * quantity).c_str());
        return text;
    }
    int total = 0;
    for (int slot = 1; slot <= 3; ++slot) {
        total += itemOf(till, receipt, slot).cents * quantityOf(till, receipt, slot);
    }
    if (line == 4) {
        std::snprintf(text, sizeof text, "%-25s %7s", "TOTAL", money(total).c_str());
        return text;
    }
    std::snprintf(text, sizeof text, "%-25s %7s", receipt % 3 == 0 ? "CASH" : "CARD",
                  money(total).c_str());
    return text;
}

std::string eventText(int sourceId, std::int64_t n) {
    static constexpr const char* kEvents[] = {
        "Door %d opened",        "Door %d closed",       "Motion alarm in zone %d",
        "Cash drawer %d opened", "Till %d signed on",    "Till %d signed off",
        "Gate %d barrier up",    "Gate %d barrier down", "Panic button %d released",
    };
    const std::uint64_t h = mix(static_cast<std::uint64_t>(n) * 13 + sourceId * 7919);
    if (n % kTwoLineEventEvery == kTwoLineEventEvery - 1) {
        // A till void with the item it takes back.
        const Item& item = kItems[(h >> 16) % std::size(kItems)];
        char text[96];
        std::snprintf(text, sizeof text, "Till %d void\r\n%-14s %7s\r\n",
                      1 + static_cast<int>((h >> 8) % 4), item.name, money(item.cents).c_str());
        return text;
    }
    char text[64];
    std::snprintf(text, sizeof text, kEvents[h % std::size(kEvents)],
                  1 + static_cast<int>((h >> 8) % 4));
    return text;
}

}  // namespace ostrel::server
