// This file is UTF-8: the texts go to Pango, not to the program's byte strings.
#include "texts.h"

namespace picture_set {

namespace {

// Builds one complete set of texts by value. It runs once, for the static in Texts(). MakeEnglish
// and MakeTurkish fill the same fields in the same order, so a sentence changed here has its
// counterpart at the same place in both.
LanguageTexts MakeGerman() {
    // A std::string that gets no value below stays empty and the compiler says nothing, so a field
    // added to LanguageTexts has to be filled in all three functions.
    LanguageTexts t;
    t.suffix = "";
    t.subtitle = "Zielen und treffen: zwei Bewegungen, eine Bahn";
    // These words also go on the push buttons. AddWidgetPictures draws the German Start, Stop and
    // Reset for English too, so changing one of those three here changes the English button as
    // well.
    t.start = "Start";
    t.stop = "Stop";
    // DrawPushButton sets the word at 31 pixels, centred on x 137 of a 220 pixel wide picture.
    // That leaves 83 pixels to the right edge, so a longer word needs a look at the finished
    // button.
    t.step = "Schritt";
    t.reset = "Reset";
    t.infoHeading = "So funktioniert Brelk";
    // The compiler joins neighbouring literals with nothing between them. Each piece but the last
    // therefore ends in a space: without it, "oder " and "vom" would run together as "odervom".
    t.intro =
        "Kugel A rollt oben über das Feld. Kugel B wird von unten nach oben geschickt – von einer Feder oder "
        "vom Luftstrom eines Ventilators. Deine Aufgabe: Stelle alles so ein, dass Kugel B die Kugel A trifft. "
        "Dabei siehst du, wie sich zwei Bewegungen zu einer einzigen Bahn zusammensetzen.";
    // The braces follow the field order of InfoSection and InfoItem: heading, then items, each
    // with lead before text. All of these are strings, so swapping lead and text would still
    // compile and put the sentence in bold. The heading gives the number of modes in words and has
    // to change if an item is added or removed.
    t.modes = {"Die vier Modi",
               {{"Modus Feder:",
                 "Beide Kugeln rollen gleich schnell nach rechts. Rollt Kugel B über die Feder, "
                 "schießt die Feder sie nach oben."},
                {"Modus Zielbrelk aus Ruhe:",
                 "Beide Kugeln liegen still über der Feder. Nach „Start“ schießt "
                 "die Feder Kugel B nach oben."},
                {"Modus Zielbrelk aus Bewegung:",
                 "Kugel A wartet oben über der Feder. Kugel B rollt heran und "
                 "wird im Vorbeirollen nach oben geschossen."},
                {"Modus Ventilator:",
                 "Beide Kugeln rollen nach rechts. Solange Kugel B über dem Ventilator ist, "
                 "drückt die Luft sie nach oben."}}};
    // The lead with the four button words repeats start, stop, step and reset by hand, so a
    // renamed button has to be renamed here too. The figures in the sentences, 40 pixels, 1.5
    // seconds and a tenth of a second, are plain text as well: nothing here ties them to the
    // program's values, and each stands in all three languages.
    t.controls = {"Die Bedienung",
                  {{"Geschwindigkeit:", "wie schnell die Kugeln am Anfang nach rechts rollen."},
                   {"Masse:", "wie schwer die Kugeln sind. Eine schwere Kugel ist größer und fliegt langsamer los."},
                   {"Schieber an der Feder:", "Ziehst du ihn nach unten, spannst du die Feder stärker."},
                   {"Pfeile links und rechts:",
                    "neigen die Feder vor dem Start. Im Modus Ventilator machen sie den "
                    "Ventilator schmaler oder breiter."},
                   {"Start, Stop, Schritt, Reset:",
                    "Start lässt den Versuch laufen, Stop hält ihn an, Start macht weiter. "
                    "Schritt lässt ihn eine Zehntelsekunde laufen. Reset stellt alles auf den Anfang."},
                   {"KOSY anzeigen:", "ein Koordinatengitter mit Kästchen von 40 Pixeln."},
                   {"Vektorpfeile anzeigen:",
                    "Pfeile für die Geschwindigkeit der Kugeln, bei Kugel B auch ihre Anteile "
                    "nach oben und zur Seite."},
                   {"Spuren:",
                    "Beim Lauf markieren Punkte alle 40 Pixel die Bahnen. Blasse Kugelbilder zeigen alle "
                    "1,5 Sekunden, wo die Kugeln waren (Stroboskopbilder)."},
                   {"Info und Ende:",
                    "Der i-Knopf oben rechts öffnet und schließt diese Seite. Der rote Knopf unten "
                    "rechts schließt sie auch; sonst beendet er das Programm."}}};
    // These items keep both strings although they have no name to show. With a single string, the
    // sentence would land in lead and be drawn bold. The sentences quote mode names from the modes
    // section, which must stay the same in both places.
    t.tryThis = {"Probier das aus",
                 {{"", "Im Modus Feder: Trifft Kugel B immer, wenn die Feder gerade steht? Warum?"},
                  {"",
                   "Im Modus Zielbrelk aus Bewegung fliegt Kugel B schräg. Neige die Feder so, dass sie "
                   "trotzdem trifft."},
                  {"", "Verdopple die Masse. Wie stark musst du die Feder jetzt spannen?"},
                  {"", "Schalte die Vektorpfeile ein und vergleiche sie vor und nach dem Abschuss."}}};
    return t;
}

LanguageTexts MakeEnglish() {
    LanguageTexts t;
    // AddWidgetPictures does not read this field but writes names such as StepButtonE out in full,
    // so a different suffix has to be entered there as well.
    t.suffix = "E";
    t.subtitle = "Aim and hit: two motions, one path";
    // Start, Stop and Reset must stay the same words as in MakeGerman, because the English buttons
    // use the German pictures. Only Step has an English picture of its own.
    t.start = "Start";
    t.stop = "Stop";
    t.step = "Step";
    t.reset = "Reset";
    t.infoHeading = "How Brelk works";
    t.intro =
        "Ball A rolls along the top of the field. Ball B is sent upwards from below – by a spring or by the "
        "air stream of a fan. Your task: set everything up so that ball B hits ball A. On the way you will see "
        "how two motions add up to one single path.";
    // Leads that name a program label keep its small first letter and its wording, so "ventilator
    // mode" stands beside "fan" in the sentence. Making them uniform would break the match with
    // the labels.
    t.modes = {"The four modes",
               {{"spring mode:",
                 "Both balls roll to the right at the same speed. When ball B rolls over the "
                 "spring, the spring shoots it upwards."},
                {"goal stroke from tranquillity:",
                 "Both balls rest above the spring. After Start the spring "
                 "shoots ball B upwards."},
                {"goal stroke from movement:",
                 "Ball A waits at the top above the spring. Ball B rolls along "
                 "and is shot upwards as it passes."},
                {"ventilator mode:",
                 "Both balls roll to the right. As long as ball B is above the fan, the air "
                 "pushes it upwards."}}};
    // The same nine entries in the same order as in German. The decimal sign follows the language:
    // 1.5 here, 1,5 in German and Turkish.
    t.controls = {"The controls",
                  {{"simulation speed:", "how fast the balls roll to the right at the start."},
                   {"mass:", "how heavy the balls are. A heavy ball is bigger and leaves the spring more slowly."},
                   {"Slider on the spring:", "pull it down to compress the spring more."},
                   {"Left and right arrows:",
                    "tilt the spring before the start. In ventilator mode they make the fan "
                    "narrower or wider."},
                   {"Start, Stop, Step, Reset:",
                    "Start runs the experiment, Stop pauses it, Start goes on. Step runs it "
                    "for a tenth of a second. Reset puts everything back to the start."},
                   {"show grid:", "a coordinate grid with squares of 40 pixels."},
                   {"show vector-arrows:",
                    "arrows for the velocities of the balls; for ball B also its upward and "
                    "sideways parts."},
                   {"Traces:",
                    "during a run, dots mark the paths every 40 pixels. Faint ball images show every "
                    "1.5 seconds where the balls were (stroboscope images)."},
                   {"Info and End:",
                    "the i button at the top right opens and closes this page. The red button at the "
                    "bottom right closes it too; otherwise it ends the program."}}};
    t.tryThis = {"Things to try",
                 {{"", "In spring mode, does ball B always hit when the spring stands upright? Why?"},
                  {"",
                   "In goal stroke from movement, ball B flies at a slant. Tilt the spring so that it still "
                   "hits."},
                  {"", "Double the mass. How much more must you compress the spring now?"},
                  {"", "Switch on the vector arrows and compare them before and after the launch."}}};
    return t;
}

LanguageTexts MakeTurkish() {
    LanguageTexts t;
    t.suffix = "T";
    t.subtitle = "Nişan al ve vur: iki hareket, tek yol";
    // All four Turkish words get their own button pictures, so they can change without touching
    // another language. They recur in the controls section, and the start word also in the second
    // mode's sentence.
    t.start = "Başlat";
    t.stop = "Durdur";
    t.step = "Adım";
    t.reset = "Sıfırla";
    t.infoHeading = "Brelk nasıl çalışır";
    // The space at the end of the first piece matters for spelling too: "ya da" is two words,
    // split here across two literals.
    t.intro =
        "A topu alanın üst kısmında sağa doğru yuvarlanır. B topu aşağıdan yukarıya gönderilir – bir yayla ya "
        "da bir vantilatörün hava akımıyla. Görevin: Her şeyi, B topu A topuna çarpacak şekilde ayarla. Bu "
        "sırada iki hareketin nasıl birleşip tek bir yol oluşturduğunu göreceksin.";
    t.modes = {"Dört seçenek",
               {{"Yay Seçeneği:",
                 "İki top da aynı hızla sağa yuvarlanır. B topu yayın üzerinden geçerken yay "
                 "onu yukarı fırlatır."},
                {"Her İki Top Hareketsiz Seçeneği:",
                 "İki top da yayın üstünde durur. Başlat düğmesine basınca "
                 "yay B topunu yukarı fırlatır."},
                {"Üstteki Top Hareketsiz Seçeneği:",
                 "A topu yukarıda, yayın üstünde bekler. B topu yuvarlanarak "
                 "gelir ve yayın üzerinden geçerken yukarı fırlatılır."},
                {"Vantilatör Seçeneği:",
                 "İki top da sağa yuvarlanır. B topu vantilatörün üzerinde olduğu "
                 "sürece hava onu yukarı iter."}}};
    t.controls = {"Kullanım",
                  {{"Hız:", "Topların başlangıçta sağa ne kadar hızlı yuvarlandığı."},
                   {"Kütle:", "Topların ne kadar ağır olduğu. Ağır bir top daha büyüktür ve yaydan daha yavaş çıkar."},
                   {"Yayın üstündeki sürgü:", "Onu aşağı çekersen yayı daha çok sıkıştırırsın."},
                   {"Sol ve sağ oklar:",
                    "Başlamadan önce yayı sola ya da sağa yatırır. Vantilatör Seçeneğinde vantilatörü daraltır ya da "
                    "genişletir."},
                   {"Başlat, Durdur, Adım, Sıfırla:",
                    "Başlat deneyi çalıştırır, Durdur onu durdurur, Başlat devam "
                    "ettirir. Adım deneyi saniyenin onda biri kadar çalıştırır. Sıfırla "
                    "her şeyi başa döndürür."},
                   {"Kare Yüzey Gösterimi:", "Kareleri 40 piksel olan bir koordinat ağı."},
                   {"Vektörel Gösterim:",
                    "Topların hızını gösteren oklar; B topu için ayrıca hızın yukarı ve yana doğru "
                    "bileşenleri."},
                   {"İzler:",
                    "Deney sırasında noktalar her 40 pikselde bir yolları gösterir. Soluk top resimleri, "
                    "topların her 1,5 saniyede nerede olduğunu gösterir (stroboskop görüntüleri)."},
                   {"Bilgi ve Çıkış:",
                    "Sağ üstteki i düğmesi bu sayfayı açar ve kapatır. Sağ alttaki kırmızı düğme de "
                    "sayfayı kapatır; sayfa kapalıyken programı sonlandırır."}}};
    // Mode names take case endings inside a sentence: "Yay Seçeneği" becomes "Yay Seçeneğinde". A
    // search for the exact lead therefore misses these places when a mode is renamed.
    t.tryThis = {"Bunları dene",
                 {{"", "Yay Seçeneğinde: Yay dik dururken B topu her zaman A topuna çarpar mı? Neden?"},
                  {"", "Üstteki Top Hareketsiz Seçeneğinde B topu eğik uçar. Yayı öyle eğ ki yine de çarpsın."},
                  {"", "Kütleyi iki katına çıkar. Yayı şimdi ne kadar daha çok sıkıştırman gerekir?"},
                  {"", "Vektör oklarını aç ve fırlatmadan önceki ve sonraki okları karşılaştır."}}};
    return t;
}

}  // namespace

// Returns a reference to a set that lives until the program ends, so callers can hold several at
// once, as AddWidgetPictures does with all three.
const LanguageTexts& Texts(Language language) {
    // The first call builds all three sets, whichever language it asks for; later calls only pick
    // one. A new language needs its own static here and a case below.
    static const LanguageTexts german = MakeGerman();
    static const LanguageTexts english = MakeEnglish();
    static const LanguageTexts turkish = MakeTurkish();
    // There is no default, so compilers that check enum switches can warn when a new Language
    // value has no case.
    switch (language) {
        case Language::English:
            return english;
        case Language::Turkish:
            return turkish;
        case Language::German:
            break;
    }
    // Reached for German, and also for any value without a case, so the function returns a valid
    // set on every path.
    return german;
}

}  // namespace picture_set
