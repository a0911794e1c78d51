#pragma once

// A small catalogue in the shipped file's stored order. Entries 2 and 5 have
// numeric keys, so the grid shows eight rows.
inline constexpr char kCatalogueFixture[] =
    "# fixture catalogue\n"
    "「山善」第二リン灰\tyamazendainirinhai\n"
    "5-FU注\t5\n"
    "ｱｾﾞﾗｽﾁﾝ塩酸塩錠｢日医工｣\tazerasuchinensanenjou０．５\n"
    "シャクヤク末Ｎ\tshakuyakumatsuＮ\n"
    "0.025W/V%ﾁﾞｱﾐﾄｰﾙ水\t0.025\n"
    "ﾚｷｯﾌﾟ錠\trekitpujou\n"
    "ﾚｷｯﾌﾟCR錠2mg\trekitpuＣＲjou２ＭＧ\n"
    "ﾚｷｿﾀﾞOD錠\trekisodaＯＤjou\n"
    "ﾘﾘｶOD錠25mg\taripiＯＤjou\n"
    "膵外分泌機能検査用PFD内服液 \tsuigaibunpikinoukensayouＰＦ\n";
