# Writes the test register as an Excel 97-2003 workbook with
# Spreadsheet::WriteExcel. It has no boolean cells, so row 14 holds only its
# label. Usage: perl register_writeexcel.pl OUT.xls
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;

my $wb = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot write $ARGV[0]: $!";
my $notes = $wb->add_worksheet("说明");
$notes->write_string(0, 0, "本工作簿由测试生成");

my $cells = $wb->add_worksheet("单元格");
my $date = $wb->add_format(num_format => 'yyyy-mm-dd');
my $datetime = $wb->add_format(num_format => 'yyyy-mm-dd hh:mm:ss');
my $chinese = $wb->add_format(num_format => 'yyyy"年"m"月"d"日"');
my $percent = $wb->add_format(num_format => '0%');
my $twoPlaces = $wb->add_format(num_format => '0.00');
$cells->write_string(0, 0, "用例");
$cells->write_string(0, 1, "值");
$cells->write_string(0, 2, " 备注 ");
my @labels = ("中文", "空白", "手机", "零", "负数", "小数", "大数", "日期", "日期时间",
              "文本数字", undef, "缺格", "真", "中文日期", "百分比");
for my $i (0 .. $#labels) {
    $cells->write_string($i + 1, 0, $labels[$i]) if defined $labels[$i];
}
$cells->write_string(1, 1, "张三（高级工程师）");
$cells->write_string(2, 1, "  前后空格  ");
$cells->write_number(3, 1, 13800138000);
$cells->write_number(4, 1, 0);
$cells->write_number(5, 1, -5);
$cells->write_number(6, 1, 1.5);
$cells->write_number(7, 1, 1e20);
$cells->write_date_time(8, 1, "2023-04-05T", $date);
$cells->write_date_time(9, 1, "2023-04-05T14:30:15", $datetime);
$cells->write_string(10, 1, "0013");
$cells->write_string(12, 2, "只有备注");
$cells->write_string(12, 3, "多余");
$cells->write_date_time(14, 1, "2023-04-05T", $chinese);
$cells->write_number(15, 1, 0.25, $percent);
$cells->write_blank(19, 1, $twoPlaces);

$wb->add_worksheet("空表");
my $second = $wb->add_worksheet("名单 2");
$second->write_string(0, 0, "专家姓名");
$second->write_string(0, 1, "移动电话");
$second->write_string(1, 0, "李四");
$second->write_string(1, 1, "13900000000");
$wb->close() or die "cannot close $ARGV[0]";
