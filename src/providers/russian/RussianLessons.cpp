/*
 * Supplies two fixed lists for the Russian page: everyday phrases given in Russian,
 * transliteration, Chinese and English, and the numbers from zero to ten as digits, word and
 * transliteration. Each list is a function-local static built on the first call and returned by
 * const reference. Every caller therefore shares one copy, and the order written here is the order
 * shown.
 */
#include "providers/russian/RussianLessons.h"

const QList<RussianPhrase> &RussianLessons::phrases()
{
    // Initialising a function-local static is thread-safe in C++11, and the returned reference
    // stays valid for the program's life.
    static const QList<RussianPhrase> phrases{
        {"Привет", "Privet", "你好", "Hello"},
        {"Доброе утро", "Dobroye utro", "早上好", "Good morning"},
        {"Добрый день", "Dobryy den'", "你好（白天）", "Good afternoon"},
        {"Добрый вечер", "Dobryy vecher", "晚上好", "Good evening"},
        {"Спасибо", "Spasibo", "谢谢", "Thank you"},
        {"Пожалуйста", "Pozhaluysta", "请；不客气", "Please / You're welcome"},
        {"Да", "Da", "是", "Yes"},
        {"Нет", "Net", "不；没有", "No"},
        {"Извините", "Izvinite", "对不起；打扰一下", "Excuse me / Sorry"},
        {"До свидания", "Do svidaniya", "再见", "Goodbye"},
        {"Как дела?", "Kak dela?", "你好吗？", "How are you?"},
        {"Хорошо", "Khorosho", "好", "Good / Fine"},
        {"Я тебя люблю", "Ya tebya lyublyu", "我爱你", "I love you"},
        {"Меня зовут...", "Menya zovut...", "我叫……", "My name is..."},
        {"Я не понимаю", "Ya ne ponimayu", "我不明白", "I don't understand"},
        {"Сколько?", "Skol'ko?", "多少？", "How much?"},
    };
    return phrases;
}

const QList<RussianNumber> &RussianLessons::numbers()
{
    // Eleven entries in numeric order, so numbers().at(n) is the entry for n.
    static const QList<RussianNumber> numbers{
        {"0", "ноль", "nol'"},      {"1", "один", "odin"},      {"2", "два", "dva"},         {"3", "три", "tri"},
        {"4", "четыре", "chetyre"}, {"5", "пять", "pyat'"},     {"6", "шесть", "shest'"},    {"7", "семь", "sem'"},
        {"8", "восемь", "vosem'"},  {"9", "девять", "devyat'"}, {"10", "десять", "desyat'"},
    };
    return numbers;
}
